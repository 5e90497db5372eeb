// ActorKit: small shared steps of the gunfight actors and the props.
//
// Level variant and number, the sound director's named effects, the camera's strong shake,
// unit vectors with the 0.00001 cut-off, yaw turns of an animator's object and the
// first-death record of the level UI.
#pragma once

#include <cmath>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "play/Managerlv.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/SoundManager.h"
#include "stage/StageLinks.h"

namespace pelmora::kit {

/// The scene's variant number (Managerlv.scriptsts), 0 without a level manager.
inline int Variant() {
    return Managerlv::instance ? Managerlv::instance->scriptsts : 0;
}
/// The scene's level number (Managerlv.ValueLevel), 0 without a level manager.
inline int LevelNumber() {
    return Managerlv::instance ? Managerlv::instance->ValueLevel : 0;
}

/// Plays one named effect of the sound director; nothing when it or the source is missing.
inline void PlaySound(Ref<AudioSource> SoundManager::*slot) {
    if (SoundManager* s = SoundManager::instance.get())
        if (AudioSource* a = ((*s).*slot).get()) a->Play();
}

/// The camera rig's strong shake, when a rig exists.
inline void StrongShake() {
    if (CameraManager* cam = CameraManager::instance.get()) cam->StartRoutine(cam->Vibrate());
}

/// `v` scaled to length 1; zero when shorter than 0.00001.
inline Vec2 Unit(Vec2 v) {
    float len = v.Length();
    return len < 0.00001f ? Vec2{} : v * (1.0f / len);
}
inline Vec3 Unit(Vec3 v) {
    float len = v.Length();
    return len < 0.00001f ? Vec3{} : v / len;
}

/// Turns `t` by `degrees` of yaw about its own up axis.
inline void Yaw(Transform& t, float degrees) {
    t.Rotate({0, degrees, 0});
}

/// Fires `trigger` on `animator` when there is one.
inline void Fire(Animator* animator, const char* trigger) {
    if (animator) animator->SetTrigger(trigger);
}

/// Child `index` of `t` as an object, nullptr when out of range.
inline GameObject* ChildObject(const Transform& t, int index) {
    Transform* c = t.GetChild(index);
    return c ? &c->gameObject() : nullptr;
}

/// Writes `who` into Uimanager.dieObject when a level UI exists and nothing is recorded yet.
/// Returns true when it wrote.
inline bool RecordDeath(GameObject& who) {
    Uimanager* ui = Uimanager::instance.get();
    if (!ui || ui->dieObject) return false;
    ui->dieObject = &who;
    return true;
}

/// The first link of type T in the loaded scene whose `pick` returns true, else nullptr.
template <class T, class F>
T* FindLinkWhere(const Engine& engine, F pick) {
    for (T* link : engine.FindObjectsOfType<T>())
        if (pick(*link)) return link;
    return nullptr;
}

/// A rotation that looks from `from` towards `to` (yaw then pitch, no roll).
inline Quat LookRotation(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    if (d.Length() < 0.00001f) return Quat();
    float yaw = std::atan2(d.x, d.z) * 57.29578f;
    float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29578f;
    return Quat::Euler(pitch, yaw, 0);
}

}  // namespace pelmora::kit

namespace pelmora::kit {

/// A hazard's blow on an object tagged "Player": a character (Playerlv3) dies and its ragdoll
/// drops where it stands. Returns true when it was a character.
bool KillCharacter(GameObject& victim);
/// A hazard's blow on a 2D ragdoll limb (tagged "Player", with a hinge): the limb comes loose
/// with a random velocity of integer x and y from -5 to 4.
void SeverLimb(GameObject& limb, Random& random);

}  // namespace pelmora::kit
