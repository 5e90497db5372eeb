// AddCoin: the visible changes of the key balance ("COIN").
//
// OnAddCoins shows a signed change on a sliding label and writes it at once (never below 0);
// AddKeyEff releases flying keys that each add one key when they reach the balance label.
// Every operation is a routine; the caller starts it and does not wait.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class AddCoin : public Component {
  public:
    Ref<GameObject> txtCoins;  ///< balance display: child 1 change label, child 2 balance label
    Ref<GameObject> key;       ///< the HUD's key counter (animator; child 2 is its label)
    Ref<GameObject> keyMove;   ///< template of a flying key

    void Fields(FieldVisitor& v) override {
        v.Field("txtCoins", txtCoins);
        v.Field("key", key);
        v.Field("keyMove", keyMove);
    }

    /// Adds `value` keys (negative: takes them, leaving at least 0) and shows the change.
    Routine OnAddCoins(int value);
    /// The balance label's shrink-and-grow pulse.
    Routine scale();
    /// Releases `countKey` flying keys from world position `pos`.
    Routine AddKeyEff(int countKey, Vec3 pos);
    /// One flying key has arrived: pulse the label and add 1 key.
    Routine AddKeyEffEnd();

    GameObject* ChangeLabel() const;
    GameObject* BalanceLabel() const;
};

}  // namespace pelmora
