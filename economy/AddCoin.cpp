/*
 * Keeps the stored "COIN" balance and its labels in step by means of routines. OnAddCoins stores
 * the new balance first and animates afterwards, so an animation cut short loses no keys.
 * AddKeyEff stores nothing itself: the objects it releases carry a Keys component, which on
 * arrival starts AddKeyEffEnd, and that adds the single key. Objects may be destroyed during a
 * wait, so the routines hold Refs and test them after resuming.
 */
#include "economy/AddCoin.h"

#include "economy/Keys.h"
#include "platform/prefs.h"
#include "seams/ShellLinks.h"
#include "stage/LevelKit.h"

namespace pelmora {

GameObject* AddCoin::ChangeLabel() const {
    return ChildAt(txtCoins.get(), 1);
}
GameObject* AddCoin::BalanceLabel() const {
    return ChildAt(txtCoins.get(), 2);
}

Routine AddCoin::OnAddCoins(int value) {
    Ref<AddCoin> self = this;
    if (auto* s = FindLink<SoundLink>(engine())) s->PlayNamed("key");
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt("COIN", prefs.GetInt("COIN") + value);
    prefs.Flush();
    // Taking 5 from a balance of 3 stores -2 and then 0, while the change label still reads -5.
    if (prefs.GetInt("COIN") < 0) {
        prefs.SetInt("COIN", 0);
        prefs.Flush();
    }
    if (value >= 0) {
        SetAnimatorEnabled(key.get(), true);
        co_await Wait(1.5);
        if (!self) co_return;
    }
    Ref<GameObject> change = ChangeLabel();
    Show(change.get(), true);
    SetLabel(change.get(), value >= 0 ? "+" + std::to_string(value) : std::to_string(value));
    SetLabelColor(change.get(), value >= 0 ? Color{0, 1, 0, 1} : Color{1, 0, 0, 1});
    StartRoutine(scale());
    SetLabel(BalanceLabel(), std::to_string(engine().prefs().GetInt("COIN")));

    co_await Wait(0.03);
    // Forty steps of 0.02 slide the label down by 0.8 units; the same 0.8 is added back before it
    // is hidden, so the next change starts from the same place.
    for (int i = 0; i < 40; ++i) {
        if (i > 0) co_await Wait(0.03);
        if (!change) co_return;
        change->transform().SetLocalPosition(change->transform().localPosition() -
                                             Vec3{0, 0.02f, 0});
    }
    co_await Wait(0.1);
    if (!change) co_return;
    change->transform().SetLocalPosition(change->transform().localPosition() + Vec3{0, 0.8f, 0});
    change->SetActive(false);
}

Routine AddCoin::scale() {
    Ref<GameObject> label = BalanceLabel();
    if (!label) co_return;
    Routine pop = StepScale(&label->transform(), 10, 10, 0.005, {0.03f, 0.03f, 0.03f});
    co_await pop;
}

Routine AddCoin::AddKeyEff(int countKey, Vec3 pos) {
    Ref<AddCoin> self = this;
    SetAnimatorEnabled(key.get(), true);
    co_await Wait(1);
    for (int i = 0; i < countKey; ++i) {
        co_await Wait(0.05);
        if (!self) co_return;
        // The counter falls with each release: for 3 keys it reads 2, 1, 0.
        SetLabel(ChildAt(key.get(), 2), std::to_string(countKey - 1 - i));
        if (!keyMove) continue;
        GameObject* flying = engine().Instantiate(*keyMove, pos, Quat::Identity());
        auto* k = flying->AddComponent<Keys>();
        if (GameObject* balance = BalanceLabel()) k->taget = &balance->transform();
    }
    co_await Wait(1);
    if (self) Show(key.get(), false);
}

Routine AddCoin::AddKeyEffEnd() {
    Ref<AddCoin> self = this;
    Ref<GameObject> label = BalanceLabel();
    for (int i = 0; i < 10; ++i) {
        co_await Wait(0.01);
        if (!self) co_return;
        if (label) {
            float d = i < 5 ? 0.01f : -0.01f;
            label->transform().SetLocalScale(label->transform().localScale() + Vec3{d, d, 0});
        }
    }
    // The ten steps cancel out, but setting exactly 1 stops rounding or overlapping pulses from
    // leaving the label off size.
    if (label) label->transform().SetLocalScale({1, 1, 1});
    PrefsStore& prefs = engine().prefs();
    prefs.SetInt("COIN", prefs.GetInt("COIN") + 1);
    prefs.Flush();
    SetLabel(label.get(), std::to_string(prefs.GetInt("COIN")));
}

}  // namespace pelmora
