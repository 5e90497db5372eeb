/*
 * Widens the orthographic view once at start, then lets level scripts zoom, pan and shake it.
 * SetZommCamera only stores a goal and raises isZoom; LateUpdate does the easing while the routine
 * waits for the size to equal the goal. There is one set of goal fields, so a later call retargets
 * a zoom that is still running. The shakes jolt the rig and then restore the position of its
 * camera child.
 */
#include "stage/CameraManager.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/render.h"
#include "seams/LevelFlow.h"
#include "state/ComfortSettings.h"
#include "state/PelmoraData.h"

namespace pelmora {

Ref<CameraManager> CameraManager::instance;

void CameraManager::Fields(FieldVisitor& v) {
    v.Field("camPos", camPos, kOptional);
    v.Field("postMoveTo", postMoveTo, kOptional);
    v.Field("istruew", istruew);
    v.Field("isZoom", isZoom);
    v.Field("tagetzomSide", tagetzomSide);
    v.Field("speedZoom", speedZoom);
    v.Field("postZoom", postZoom);
}

void CameraManager::Messages(MessageTable& t) {
    t.On("StartAnmation", [this] { StartAnmation(); });
}

void CameraManager::Awake() {
    instance = this;
    camPos = transform().GetChild(0);
    // A missing child is only logged: camera() then falls back to the main camera, while panning
    // and shaking are skipped.
    if (!camPos)
        log().Error("CameraManager: rig '" + gameObject().path() + "' has no child 0 camera");
}

void CameraManager::OnDestroy() {
    if (instance.get() == this) instance.Reset();
}

void CameraManager::Start() {
    FitToScreen();
}

Camera* CameraManager::camera() const {
    if (camPos)
        if (auto* cam = camPos->gameObject().GetComponent<Camera>()) return cam;
    return Camera::main(engine());
}

// Story and domino widen by default and list their exceptions, while troll widens only the listed
// levels. Story level 4 gives 0 and level 6 gives 1.5; domino level 31 gives 3.25 and level 32
// gives 0.
float CameraManager::FitIncrease(ModChose mode, int level) {
    auto among = [level](std::initializer_list<int> levels) {
        return std::find(levels.begin(), levels.end(), level) != levels.end();
    };
    switch (mode) {
        case ModChose::story:
            return among({4, 5, 16, 18, 19, 20, 21, 23, 26}) ? 0.0f : 1.5f;
        case ModChose::troll:
            return among({4, 5, 7, 8, 11}) ? 1.5f : 0.0f;
        case ModChose::domino:
            return level >= 32 && level <= 35 ? 0.0f : 3.25f;
    }
    return 0;
}

void CameraManager::FitToScreen() {
    if (!PelmoraData::instance) return;
    if (ScreenOf(engine()).aspect() > kWideAspect) return;
    // Scenes without a level manager (the tutorial) keep their framing.
    if (!LevelManager()) return;
    if (Camera* cam = camera())
        cam->orthographicSize += FitIncrease(PelmoraData::mod, CurrentLevelNumber());
}

void CameraManager::SetOrThographicSize(float valueChange) {
    if (Camera* cam = camera()) cam->orthographicSize += valueChange;
}

Routine CameraManager::SetZommCamera(float value, float post_x, float post_y, float sp) {
    Camera* cam = camera();
    if (!cam) co_return;
    postZoom = {post_x, post_y, 0};
    speedZoom = sp;
    tagetzomSide = cam->orthographicSize + value;
    isZoom = true;
    Ref<Camera> watched(cam);
    // An empty `watched` also ends the wait, so the size is not read through it.
    auto reached = [this, watched] {
        return !watched || watched->orthographicSize == tagetzomSide;
    };
    co_await WaitUntil(reached);
    isZoom = false;
}

void CameraManager::LateUpdate() {
    if (!isZoom) return;
    Camera* cam = camera();
    if (!cam) return;
    // The share of the remaining gap closed this frame: speedZoom 3 at 0.02 s gives 0.06, so a
    // size of 5 heading for 3 becomes 4.88. The clamp keeps a long frame from overshooting.
    float k = std::clamp(speedZoom * time().deltaTime, 0.0f, 1.0f);
    cam->orthographicSize += (tagetzomSide - cam->orthographicSize) * k;
    if (k >= 1) cam->orthographicSize = tagetzomSide;
    if (camPos) {
        Vec3 p = camPos->position();
        camPos->SetPosition({p.x + (postZoom.x - p.x) * k, p.y + (postZoom.y - p.y) * k, p.z});
    }
}

void CameraManager::DisableAnimator() {
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->SetEnabled(false);
}

// istruew drops before the first wait, so a call made meanwhile returns at once. The shake waits
// 10 times 0.025 s, so the guard stays down for about 1.25 s.
Routine CameraManager::Vibrate() {
    if (!istruew) co_return;
    istruew = false;
    Routine shake = Shake(0.025f, 0.5f);
    co_await shake;
    co_await Wait(1.0);
    istruew = true;
}

Routine CameraManager::Vibrate1() {
    return Shake(0.02f, 0.2f);
}

Routine CameraManager::Shake(float step, float range) {
    // An enabled animator could write over the jolts. It stays off afterwards until StartAnmation
    // enables it.
    DisableAnimator();
    if (!camPos) co_return;
    Ref<Transform> cam = camPos;
    Vec3 start = cam->position();
    // Restores only x and y, as they were when the shake began; z keeps its current value.
    auto putBack = [&] {
        if (cam) cam->SetPosition({start.x, start.y, cam->position().z});
    };
    // With the motion reduced the camera stays put, but the draws are made all the same so the
    // level's random numbers, and so its outcome, do not change.
    const bool still = ComfortSettings::ReducedMotion(engine());
    for (int i = 0; i < 5; ++i) {
        co_await Wait(step);
        float dx = random().Range(-range, range), dy = random().Range(-range, range);
        if (!still) transform().Translate({dx, dy, 0});
        co_await Wait(step);
        putBack();
    }
    putBack();
}

void CameraManager::StartAnmation() {
    auto* animator = gameObject().GetComponent<Animator>();
    if (!animator) return;
    animator->SetEnabled(true);
    if (LevelUiLink* ui = LevelUi().get()) animator->SetInteger("LEVEL", ui->CheckValueLevel());
}

}  // namespace pelmora
