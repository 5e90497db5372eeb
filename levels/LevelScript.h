// LevelScript: small steps every level script uses.
//
// Reaching the level UI, the sound director and the camera rig through their class-wide
// slots; poses, turns and positions of a character's animator object (the walk and run
// animations move that object while the character's root stays where it was placed);
// showing and hiding objects and children; stepwise motion. Every helper tolerates a missing
// object (it does nothing, or reads 0), so a script reads like its timeline:
//
//   lv::Trigger(playerSlip, "run");
//   if (lv::AnimX(playerBoy) <= tagetStand->position().x) ...
//   co_await lv::StepMove(gun, {0.1f, 0, 0}, 5, 0.01f);
#pragma once

#include <cmath>
#include <string_view>

#include "locale/WordIDs.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "play/Uimanager.h"
#include "stage/CameraManager.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora {
class Rigidbody2D;
}  // namespace pelmora

namespace pelmora::lv {

// ---- the level's controllers -------------------------------------------------------------

/// The level UI (Uimanager::instance), nullptr when the scene has none.
inline Uimanager* Ui() {
    return Uimanager::instance.get();
}

/// Opens (true) or closes marker taps; nothing without a level UI.
inline void SetChoose(bool open) {
    if (Uimanager* ui = Ui()) ui->isChoose = open;
}

/// Ends the opening: the level UI's OnOnCompleteStartStory.
inline void CompleteOpening() {
    if (Uimanager* ui = Ui()) ui->OnOnCompleteStartStory();
}

/// The sound director (SoundManager::instance), nullptr when the scene has none.
inline SoundManager* Sound() {
    return SoundManager::instance.get();
}

/// The named effect of the sound director (`&SoundManager::hit`), nullptr when missing.
inline AudioSource* Effect(Ref<AudioSource> SoundManager::*slot) {
    SoundManager* s = Sound();
    return s ? (s->*slot).get() : nullptr;
}

/// Plays a named effect of the sound director.
inline void PlayEffect(Ref<AudioSource> SoundManager::*slot) {
    if (AudioSource* a = Effect(slot)) a->Play();
}

/// Stops a named effect of the sound director.
inline void StopEffect(Ref<AudioSource> SoundManager::*slot) {
    if (AudioSource* a = Effect(slot)) a->Stop();
}

/// The camera rig (CameraManager::instance), nullptr when the scene has none.
inline CameraManager* Camera() {
    return CameraManager::instance.get();
}

// ---- characters --------------------------------------------------------------------------

/// The character controller on `object`, nullptr when there is none.
inline Playerlv3* Player(GameObject* object) {
    return object ? object->GetComponent<Playerlv3>() : nullptr;
}
inline Playerlv3* Player(const Ref<GameObject>& object) {
    return Player(object.get());
}
inline Playerlv3* Player(const Ref<Playerlv3>& player) {
    return player.get();
}
inline Playerlv3* Player(Playerlv3* player) {
    return player;
}

/// The character's animator, nullptr when missing.
template <class C>
Animator* Anim(const C& character) {
    Playerlv3* p = Player(character);
    return p ? p->amin.get() : nullptr;
}

/// The transform of the character's animator object: where the character visibly is.
template <class C>
Transform* AnimTransform(const C& character) {
    Animator* a = Anim(character);
    return a ? &a->transform() : nullptr;
}

/// World x of the character's animator object, units (0 when missing).
template <class C>
float AnimX(const C& character) {
    Transform* t = AnimTransform(character);
    return t ? t->position().x : 0.0f;
}

/// World y of the character's animator object, units (0 when missing).
template <class C>
float AnimY(const C& character) {
    Transform* t = AnimTransform(character);
    return t ? t->position().y : 0.0f;
}

/// Planar (x, y) distance between two characters' animator objects, units; a large value
/// when either is missing, so "within d" never holds for a missing character.
template <class A, class B>
float AnimDistance(const A& a, const B& b) {
    Transform* ta = AnimTransform(a);
    Transform* tb = AnimTransform(b);
    if (!ta || !tb) return 1e9f;
    Vec2 d = ta->position().xy() - tb->position().xy();
    return std::sqrt(d.x * d.x + d.y * d.y);
}

/// Plays animator state `state` on the character's animator directly.
template <class C>
void PlayState(const C& character, std::string_view state) {
    if (Animator* a = Anim(character)) a->Play(state);
}

/// Fires trigger `name` on the character's animator.
template <class C>
void Trigger(const C& character, std::string_view name) {
    if (Animator* a = Anim(character)) a->SetTrigger(name);
}

/// Sets the float "Blend" (the pose inside a state) on the character's animator.
template <class C>
void Blend(const C& character, float value) {
    if (Animator* a = Anim(character)) a->SetFloat("Blend", value);
}

/// Turns the character's animator object by `yaw` degrees about the vertical axis.
template <class C>
void TurnBy(const C& character, float yaw) {
    if (Transform* t = AnimTransform(character)) t->Rotate({0, yaw, 0});
}

/// Sets the local rotation of the character's animator object, degrees.
template <class C>
void SetRotation(const C& character, Vec3 degrees) {
    if (Transform* t = AnimTransform(character)) t->SetLocalEulerAngles(degrees);
}

/// Sets the integer animator parameter `name` ("check", "15check" ...) on the character.
template <class C>
void SetInt(const C& character, std::string_view name, int value) {
    if (Animator* a = Anim(character)) a->SetInteger(name, value);
}

/// Sets the speed of the character's animator (1 is normal).
template <class C>
void SetSpeed(const C& character, float speed) {
    if (Animator* a = Anim(character)) a->speed = speed;
}

/// Shows icon kind `name` ("cuoi", "0" hides every kind) on the character's icon.
void ShowIcon(Playerlv3* player, std::string_view name);

/// Types the localised line `line` into the speech bubble of the character's icon.
void Say(Playerlv3* player, WordIDs line);

/// Seats `rider` on a vehicle: trigger "sitdown", 2D capsule off, 2D body kinematic, parented
/// to `vehicleBody` at local position `local`. Without a body the rider only sits.
void SeatRider(Playerlv3* rider, GameObject* vehicleBody, Vec3 local);

// ---- objects -----------------------------------------------------------------------------

/// Shows or hides `object`.
inline void Show(GameObject* object, bool show) {
    if (object) object->SetActive(show);
}
inline void Show(const Ref<GameObject>& object, bool show) {
    Show(object.get(), show);
}

/// Child `index` of `object`, nullptr when missing.
inline GameObject* Child(GameObject* object, int index) {
    if (!object) return nullptr;
    Transform* c = object->transform().GetChild(index);
    return c ? &c->gameObject() : nullptr;
}
inline GameObject* Child(const Ref<GameObject>& object, int index) {
    return Child(object.get(), index);
}

/// Shows or hides child `index` of `object`.
inline void ShowChild(const Ref<GameObject>& object, int index, bool show) {
    Show(Child(object, index), show);
}

/// Places `object` at the world position of `point` (keeps its rotation).
inline void PlaceAt(GameObject* object, const Transform* point) {
    if (object && point) object->transform().SetPosition(point->position());
}
inline void PlaceAt(const Ref<GameObject>& object, const Ref<Transform>& point) {
    PlaceAt(object.get(), point.get());
}

/// Enables or disables component T on `object`.
template <class T>
void EnableComponent(GameObject* object, bool on) {
    if (!object) return;
    if (T* c = object->GetComponent<T>()) c->SetEnabled(on);
}

/// The 2D rigid body of `object`, added when it has none (nullptr without an object).
Rigidbody2D* Body2D(GameObject* object);
inline Rigidbody2D* Body2D(const Ref<GameObject>& object) {
    return Body2D(object.get());
}

/// The camera zoom of the rig towards its point `postMoveTo[point]`: adds `value` to the view
/// size while panning there at easing rate `speed`. Nothing without a rig or that point.
/// Start it as a routine, or await it.
Routine ZoomCamera(float value, int point, float speed);

/// Moves the main camera along x at `speed` units per second for this frame (negative: to
/// the left); returns its x afterwards (0 without a camera).
float PanCameraX(float speed);

/// Stepwise motion: moves `target` by `delta` (world units) `steps` times, waiting
/// `interval` seconds of game time after each move. Start it as a routine, or await it.
Routine StepMove(Ref<Transform> target, Vec3 delta, int steps, float interval);

}  // namespace pelmora::lv
