/*
 * Runs two levels that share a cast, with the level number choosing the routines in Start and
 * again in Play. Both openings go through RunToCheck, which freezes the runners at a mark and
 * sends the camera on; both play phases begin with FallAtCheck, which wakes one runner and lets
 * him fall, before the other turns back. Routines and frame methods meet in `movecam`: a routine
 * sets it, LateUpdate moves the camera while it is set, and CameraArrived tells the routine when
 * to go on.
 */
#include "levels/story/Story61.h"

#include <cmath>

#include "levels/LevelScript.h"
#include "platform/render.h"

namespace pelmora {

Ref<Story61> Story61::instance;

namespace {
// The cast and marks both levels need. An empty one is logged once and the level's steps
// are skipped, so a scene with a hole plays on without its story instead of crashing.
bool HasCast(const Story61& s) {
    return s.Need(s.playerUp, "playerUp") && s.Need(s.playerDown, "playerDown") &&
           s.Need(s.playerGirkUp, "playerGirkUp") && s.Need(s.playerGirkDown, "playerGirkDown") &&
           s.Need(s.tien, "tien") && s.Need(s.tim, "tim") && s.Need(s.checkP, "checkP") &&
           s.Need(s.checkbOYLOVEDIE, "checkbOYLOVEDIE") && s.Need(s.checkCam, "checkCam");
}

constexpr int kLevelGirls = 53;  // the level where the girls wait; 62 runs without them

// Keeps a carried prop at the runner's spine.
void CarryAtSpine(GameObject& prop, Playerlv3& runner) {
    // Only the position follows the bone, so the prop does not turn with its runner; Mirror does
    // that by hand. Without an animator or spine bone the prop stays where it is.
    Animator* a = lv::Anim(&runner);
    if (Transform* spine = a ? a->GetBoneTransform(Bone::Spine) : nullptr)
        prop.transform().SetPosition(spine->position());
}

// Turns a carried prop round with its runner.
void Mirror(GameObject& prop) {
    // The absolute value makes the result negative whatever the sign was: 0.5 and -0.5 both give
    // -0.5, so a second call does not flip the prop back.
    Vec3 s = prop.transform().localScale();
    prop.transform().SetLocalScale({-std::fabs(s.x), s.y, s.z});
}

void StartSmooth(Component& owner, bool isStop) {
    if (SoundManager* sound = lv::Sound())
        owner.StartRoutine(sound->Smooth(sound->nhacHaiVuiVe, isStop));
}
}  // namespace

void Story61::Fields(FieldVisitor& v) {
    v.Field("playerUp", playerUp);
    v.Field("playerDown", playerDown);
    v.Field("playerGirkUp", playerGirkUp);
    v.Field("playerGirkDown", playerGirkDown);
    v.Field("tien", tien);
    v.Field("tim", tim);
    v.Field("checkP", checkP);
    v.Field("checkbOYLOVEDIE", checkbOYLOVEDIE);
    v.Field("checkCam", checkCam);
    v.Field("movecam", movecam);
}

void Story61::Awake() {
    instance = this;
}

void Story61::Start() {
    if (!HasCast(*this)) return;
    // Any level number other than 53 gets the script of 62, here and in Play.
    if (lv::LevelNumber() == kLevelGirls)
        StartRoutine(DelayStart61());
    else
        StartRoutine(DelayStart62());
}

void Story61::Update() {
    if (!HasCast(*this)) return;
    CarryAtSpine(*tien, *playerUp);
    CarryAtSpine(*tim, *playerDown);
}

void Story61::LateUpdate() {
    if (!movecam || !checkCam) return;
    Camera* cam = Camera::main(engine());
    if (!cam) return;
    Transform& t = cam->transform();
    Vec3 from = t.position();
    // The goal keeps the camera's own z, so it slides in the plane and does not move into the
    // mark. From 5 units away it takes 0.5 s.
    Vec3 goal{checkCam->position().x, checkCam->position().y, from.z};
    t.SetPosition(MoveTowards(from, goal, kCameraSpeed * time().deltaTime));
}

bool Story61::CameraArrived() const {
    Camera* cam = Camera::main(engine());
    // Without a camera this must be true, or the wait in RunToCheck would never end.
    if (!cam) return true;
    Vec3 at = cam->transform().position();
    Vec3 goal = checkCam->position();
    // Depth is left out, as LateUpdate never changes it. Offsets of 0.05 in both x and y give
    // about 0.07 and count as arrived.
    return std::hypot(at.x - goal.x, at.y - goal.y) <= kCameraArrived;
}

void Story61::Play() {
    if (!HasCast(*this)) return;
    if (lv::LevelNumber() == kLevelGirls)
        StartRoutine(DelayPlay61());
    else
        StartRoutine(DelayPlay62());
}

Routine Story61::RunToCheck(bool girlsWave) {
    lv::PlaySound(&SoundManager::nhacHaiVuiVe);
    playerUp->Turn(true);
    playerDown->Turn(true);
    co_await Wait(0.5f);
    for (Playerlv3* boy : {playerUp.get(), playerDown.get()}) {
        lv::SetSpeed(boy, kRunSpeed);
        boy->OnRunAnimation(int(RunMode::chayVoiVa));
    }
    if (girlsWave) {
        playerGirkUp->OnIdieAnimation(int(IdieMode::Chao1tayChonghong));
        playerGirkDown->OnIdieAnimation(int(IdieMode::Chao1tayChonghong));
    }
    co_await Wait(0.1f);
    // Only the lower runner is measured; the upper one is stopped with him, wherever he has got
    // to.
    auto reached = [this] { return lv::AnimX(playerDown) >= checkP->position().x; };
    co_await WaitUntil(reached);
    lv::EnableAnimator(playerUp, false);
    lv::EnableAnimator(playerDown, false);
    // Has to be set before the wait below, since LateUpdate moves the camera only while it is set.
    // The openings clear it once this routine returns.
    movecam = true;
    auto arrived = [this] { return CameraArrived(); };
    co_await WaitUntil(arrived);
}

Routine Story61::FallAtCheck(Playerlv3* runner) {
    runner->CreateIcon();
    co_await Wait(1);
    // Runs on its own beside this routine: the hearts go on while he waits 1.5 s and starts to
    // run.
    runner->StartRoutine(runner->LopIcon(int(iConLoad::love), 4));
    co_await Wait(1.5f);
    // RunToCheck left the animator off in mid-run; switching it on lets him carry on towards the
    // mark.
    lv::EnableAnimator(runner, true);
    // Compares x alone, so one mark serves both floors. `poscheck` is used when the runner has
    // one, otherwise his model's position.
    auto there = [this, runner] {
        float x = runner->poscheck ? runner->poscheck->position().x : lv::AnimX(runner);
        return x >= checkbOYLOVEDIE->position().x;
    };
    co_await WaitUntil(there);
    runner->FixPosition();
    runner->OnDieFocore3D(6, 0, 0);
    co_await Wait(0.5f);
    runner->Ontouch();
    co_await Wait(0.5f);
    runner->Ondie();
}

Routine Story61::DelayStart61() {
    playerGirkUp->IsGirl(true);
    playerGirkDown->IsGirl(true);
    Routine run = RunToCheck(true);
    co_await run;
    playerGirkUp->CreateIcon();
    playerGirkDown->CreateIcon();
    movecam = false;
    co_await Wait(0.5f);
    playerGirkDown->LoadIcon(int(iConLoad::love));
    co_await Wait(0.5f);
    playerGirkUp->LoadIcon(int(iConLoad::love));
    co_await Wait(0.5f);
    // Not awaited, so the choice opens while the music is still changing.
    StartSmooth(*this, true);
    lv::CompleteOpening();
}

Routine Story61::DelayStart62() {
    // The girls take no part here but are still dereferenced to hide them, which is why HasCast
    // asks for them at this level too.
    lv::Show(&playerGirkUp->gameObject(), false);
    lv::Show(&playerGirkDown->gameObject(), false);
    Routine run = RunToCheck(false);
    co_await run;
    movecam = false;
    co_await Wait(1.5f);
    StartSmooth(*this, true);
    lv::CompleteOpening();
}

Routine Story61::DelayPlay61() {
    // Awaited to the end, so the girl's sad icon and the other boy's change of mind come only
    // after the death.
    Routine fall = FallAtCheck(playerDown.get());
    co_await fall;
    co_await Wait(0.5f);
    playerGirkDown->LoadIcon(int(iConLoad::buon));
    co_await Wait(0.5f);
    playerUp->CreateIcon();
    co_await Wait(1.5f);
    playerUp->StartRoutine(playerUp->LopIcon(int(iConLoad::money), 10));
    co_await Wait(1.5f);
    lv::EnableAnimator(playerUp, true);
    playerUp->Turn(false);
    // Goes with the Turn above: the money only follows his spine and would keep facing the old
    // way.
    Mirror(*tien);
    co_await Wait(0.5f);
    playerGirkUp->LoadIcon(int(iConLoad::het));
    playerGirkUp->OnIdieAnimation(int(IdieMode::chao2Tay));
    co_await Wait(1);
    playerGirkDown->Turn(true);
    playerGirkDown->OnWalkAnimation(int(WalkMod::buon));
    playerGirkDown->LoadIcon(int(iConLoad::buon));
}

Routine Story61::DelayPlay62() {
    Routine fall = FallAtCheck(playerUp.get());
    co_await fall;
    co_await Wait(0.5f);
    playerDown->CreateIcon();
    co_await Wait(1);
    playerDown->StartRoutine(playerDown->LopIcon(int(iConLoad::nomoney), 3));
    co_await Wait(1.5f);
    playerDown->StartRoutine(playerDown->LopIcon(int(iConLoad::love1), 10));
    co_await Wait(1.5f);
    lv::EnableAnimator(playerDown, true);
    playerDown->Turn(false);
    // Turns the heart round with him, as Mirror does for the money in the other play phase.
    Mirror(*tim);
}

}  // namespace pelmora
