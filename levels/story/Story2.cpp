/*
 * Drives the scene through the phase counter `check`. Play starts Delay, which prepares the walk
 * and sets `check` to 1; Update then moves it on, first by the boy's position and then by summed
 * frame time, and starts DelayIK for the shot. Play and Update test the cast before they start a
 * routine, so the routines don't test it again.
 */
#include "levels/story/Story2.h"

#include "levels/LevelScript.h"
#include "platform/physics2d.h"
#include "stage/EnamyIK.h"
#include "stage/GunVacVai.h"
#include "stage/Messenger.h"

namespace pelmora {

Ref<Story2> Story2::instance;

namespace {
// The cast and marks the timeline needs. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story2& s) {
    // The && chain stops at the first empty reference, so a second hole is reported only after the
    // first is filled.
    return s.Need(s.playerBoy, "playerBoy") && s.Need(s.playerGirl, "playerGirl") &&
           s.Need(s.effctLove, "effctLove") && s.Need(s.effctLhate, "effctLhate") &&
           s.Need(s.effctKhing, "effctKhing") && s.Need(s.tagetStand, "tagetStand") &&
           s.Need(s.hand, "hand") && s.Need(s.gun, "gun") && s.Need(s.nhager, "nhager");
}
}  // namespace

void Story2::Fields(FieldVisitor& v) {
    v.Field("playerBoy", playerBoy);
    v.Field("playerGirl", playerGirl);
    v.Field("mtGirl", mtGirl);
    v.Field("effctLove", effctLove);
    v.Field("effctLhate", effctLhate);
    v.Field("effctKhing", effctKhing);
    v.Field("tagetStand", tagetStand);
    v.Field("hand", hand);
    v.Field("gun", gun);
    v.Field("nhager", nhager);
    v.Field("check", check);
    v.Field("counttime", counttime);
}

void Story2::Awake() {
    instance = this;
}

void Story2::Start() {
    if (!HasCast(*this)) return;
    lv::SetChoose(false);
    lv::PlayEffect(&SoundManager::sadLoveStory);
    lv::Blend(playerBoy, 0.25f);
    lv::Trigger(playerBoy, "sitdown");
    lv::Trigger(playerGirl, "sitdown");
    lv::TurnBy(playerBoy, 90);
    Playerlv3* girl = lv::Player(playerGirl);
    if (girl) lv::Show(girl->vay, true);
    lv::TurnBy(playerGirl, -90);
    if (girl) girl->ColorChange(mtGirl);
}

void Story2::OnEndScript() {
    if (!HasCast(*this)) return;
    lv::SetChoose(true);
    lv::CompleteOpening();
    lv::StopEffect(&SoundManager::sadLoveStory);
    lv::Show(effctLove, false);
    lv::Show(effctLhate, true);
    lv::Show(effctKhing, true);
}

void Story2::Play() {
    if (!HasCast(*this)) return;
    StartRoutine(Delay());
}

Routine Story2::Delay() {
    co_await Wait(1);
    if (Messenger* messenger = Messenger::instance.get()) lv::Show(&messenger->gameObject(), false);
    lv::Show(gun, true);
    lv::Trigger(playerBoy, "walking");  // "Blend" is still 0.25: the sad walk
    // Set last, because Update does nothing before this: the launcher is already visible and the
    // walk triggered when it is first placed at the hand.
    check = 1;
}

void Story2::Update() {
    if (!HasCast(*this)) return;
    if (check == 1) {
        lv::PlaceAt(gun, hand);
        // He walks towards smaller x. With <= a frame that steps over the mark still counts: for a
        // mark at -3, going from -2.95 to -3.05 passes.
        if (tagetStand && lv::AnimX(playerBoy) <= tagetStand->position().x) {
            lv::Trigger(playerBoy, "gun");
            check = 2;
        }
    }
    // Not an else: the frame in which he arrives already counts towards the aim. At 0.02 s a frame
    // the 2 s take about 100 frames. Moving `check` to 3 keeps the next frame from starting a
    // second shot.
    if (check == 2) {
        counttime += time().deltaTime;
        if (counttime >= kAimSeconds) {
            check = 3;
            StartRoutine(DelayIK());
        }
        lv::PlaceAt(gun, hand);
    }
}

Routine Story2::DelayIK() {
    if (Transform* model = lv::AnimTransform(playerBoy)) {
        auto* ik = model->gameObject().AddComponent<EnamyIK>();
        if (Transform* grip = gun ? gun->transform().GetChild(2) : nullptr) ik->rightHand = grip;
        ik->handValue = 1;
    }
    // Kept outside the block so the flame can be hidden after the rocket has left the launcher;
    // stays empty when there is no rocket.
    Ref<GameObject> flame;
    if (GameObject* rocket = lv::Child(gun, 0)) {
        lv::EnableComponent<BoxCollider2D>(rocket, true);
        auto* flight = rocket->AddComponent<GunVacVai>();
        flight->speed = kRocketSpeed;
        if (playerGirl) flight->taget = &playerGirl->transform();
        flame = lv::Child(rocket, 0);
        lv::Show(flame, true);
        // Detached before the recoil below, which would otherwise shake the rocket along with the
        // launcher.
        rocket->transform().SetParent(nullptr);
    }
    lv::PlayEffect(&SoundManager::shoot);
    co_await Wait(0.01f);

    // Recoil: five steps of +0.1 on x, then five of -0.1, 0.01 s apart.
    Ref<Transform> launcher = gun ? &gun->transform() : nullptr;
    // The steps cancel out: 0.5 one way, 0.5 back. Update stops placing the launcher once `check`
    // is 3, so it doesn't overwrite these offsets.
    for (int step = 1; step <= 10; ++step) {
        if (launcher) launcher->Translate({step <= 5 ? 0.1f : -0.1f, 0, 0});
        if (step < 10) co_await Wait(0.01f);
    }
    co_await Wait(2);
    lv::Show(flame, false);
    lv::Show(effctKhing, false);
}

void Story2::EffctTNT() {
    if (!HasCast(*this)) return;
    lv::ShowChild(nhager, 0, true);
    lv::ShowChild(nhager, 1, false);
}

}  // namespace pelmora
