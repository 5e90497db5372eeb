// PlayerNogun: the unarmed character of troll level 2, who snatches the enemy's gun.
#pragma once

#include "platform/engine.h"

namespace pelmora {

class Animator;

class PlayerNogun : public Component {
  public:
    /// The scene's unarmed character, set when it is created.
    static Ref<PlayerNogun> instance;

    Ref<Animator> amin;          ///< its animator
    Ref<GameObject> gunActtack;  ///< the snatched gun in its hand
    Ref<GameObject> gun;         ///< a part that falls with it
    Ref<GameObject> enamy;       ///< the object named "EnamyGun", found on the first frame

    void Fields(FieldVisitor& v) override;
    void Messages(MessageTable& t) override;
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

    /// The snatch, by troll level 2's variant (1: jump and knock the gun away; 3: walk up
    /// and take it).
    Routine PlayGame();
};

}  // namespace pelmora
