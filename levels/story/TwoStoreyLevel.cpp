/*
 * Runs the shared frame of a two-storey level around the DelayStart and DelayPlay that each level
 * supplies. Update waits for the level to set `check` to 1, then ends the opening once. Start,
 * Update and Play each test the cast first, so the code after the test can use the references
 * directly.
 */
#include "levels/story/TwoStoreyLevel.h"

#include "levels/LevelScript.h"

namespace pelmora {

void TwoStoreyLevel::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("tagetdorup", tagetdorup);
    v.Field("tagetdordow", tagetdordow);
    v.Field("checkP", checkP);
    v.Field("sound", sound);
    v.Field("check", check);
}

bool TwoStoreyLevel::HasCast() const {
    // The chain stops at the first empty reference, so a second hole is reported only once the
    // first is filled.
    return Need(playerUp, "playerUp") && Need(playerDown, "playerDown") &&
           Need(tagetdorup, "tagetdorup") && Need(tagetdordow, "tagetdordow") &&
           Need(checkP, "checkP") && Need(sound, "sound");
}

void TwoStoreyLevel::Start() {
    if (!HasCast()) return;
    StartRoutine(DelayStart());
}

void TwoStoreyLevel::Update() {
    if (!HasCast()) return;
    if (check == 1 && lv::AnimX(playerDown) >= checkP->position().x) {
        // Set before the routine starts, so the next frame no longer matches and the opening
        // cannot end twice.
        check = 2;
        StartRoutine(FreezeForChoice());
    }
}

void TwoStoreyLevel::Play() {
    if (!HasCast()) return;
    StartRoutine(DelayPlay());
}

Routine TwoStoreyLevel::FreezeForChoice() {
    AnimateBoth(false);
    co_await Wait(1);
    lv::Show(sound, false);
    lv::CompleteOpening();
}

void TwoStoreyLevel::AnimateBoth(bool on) {
    lv::EnableAnimator(playerUp, on);
    lv::EnableAnimator(playerDown, on);
}

void TwoStoreyLevel::ShowDoor(const Ref<GameObject>& door, bool open) {
    lv::ShowChild(door, 0, !open);
    lv::ShowChild(door, 1, open);
}

Routine TwoStoreyLevel::DoorOpen(Ref<GameObject> door) {
    ShowDoor(door, true);
    co_await Wait(1);
    ShowDoor(door, false);
}

}  // namespace pelmora
