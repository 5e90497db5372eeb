// LevelKit: the one kit of small steps that level scripts, actors, props and the level UI use.
//
// Every helper tolerates a missing object (it does nothing, or reads 0), so a script reads
// like its timeline:
//
//   lv::Trigger(playerSlip, "run");
//   if (lv::AnimX(playerBoy) <= tagetStand->position().x) ...
//   co_await lv::StepMove(gun, {0.1f, 0, 0}, 5, 0.01f);
//   Routine talk = lv::IconBeats({{girl, "love", 1.5f}, {boy, "liec", 1.5f}});
//   co_await talk;                           // {who, icon, seconds} rows in order
//
// Layers: the kit lives in stage/, above seams/, state/ and services/ and below economy/,
// play/, ads/ and levels/, so characters and props may use it. It reaches the level UI and
// the level manager only through seams/LevelFlow.h. The one helper that hands out the level
// UI's own class, lv::Ui(), sits in levels/LevelScript.h, which level scripts include.
//
// Sections: the level flow (variant, level number, opening, death record); the controllers
// (sound director, camera rig); characters (poses, turns, seats, icons); objects (show, hide,
// children, components); widgets and tweens of the UI; vectors and rotations; hazards.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "locale/WordIDs.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics2d.h"
#include "seams/LevelFlow.h"
#include "seams/StageLinks.h"
#include "stage/CameraManager.h"
#include "stage/Playerlv3.h"
#include "stage/SoundManager.h"

namespace pelmora::lv {

// ---- the level's controllers -------------------------------------------------------------

/// The scene's variant number (Managerlv.scriptsts), 0 without a level manager.
inline int Variant() {
    return CurrentVariant();
}
/// The scene's level number (Managerlv.ValueLevel), 0 without a level manager.
inline int LevelNumber() {
    return CurrentLevelNumber();
}

/// Opens (true) or closes marker taps; nothing without a level UI.
inline void SetChoose(bool open) {
    if (LevelUiLink* ui = LevelUi().get()) ui->SetChoose(open);
}

/// Ends the opening: the level UI's OnOnCompleteStartStory.
inline void CompleteOpening() {
    if (LevelUiLink* ui = LevelUi().get()) ui->CompleteOpening();
}

/// Records `who` as the level's first death (seams/LevelFlow.h RecordDeath). Returns true
/// when it wrote.
inline bool RecordDeath(GameObject& who) {
    return pelmora::RecordDeath(who);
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

/// World x of child `index` of the character's animator object (its first child is the
/// body, its second the reference point `poscheck`), units; the animator object's own x when
/// there is no such child (0 without an animator).
template <class C>
float AnimChildX(const C& character, int index) {
    Transform* t = AnimTransform(character);
    if (!t) return 0.0f;
    Transform* c = t->GetChild(index);
    return (c ? c : t)->position().x;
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

/// Shows icon kind `name` ("cuoi", "0" hides every kind) on the character's icon.
void ShowIcon(Playerlv3* player, std::string_view name);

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

/// Stepwise motion: moves `target` by `delta` (world units) `steps` times, waiting
/// `interval` seconds of game time after each move. Start it as a routine, or await it.
Routine StepMove(Ref<Transform> target, Vec3 delta, int steps, float interval);

/// Component T of `object`, added when it has none.
template <class T>
T* GetOrAdd(GameObject& object) {
    if (T* c = object.GetComponent<T>()) return c;
    return object.AddComponent<T>();
}

/// The 2D rigid body of `object`, added when it has none (nullptr without an object).
inline Rigidbody2D* Body2D(GameObject* object) {
    return object ? GetOrAdd<Rigidbody2D>(*object) : nullptr;
}
inline Rigidbody2D* Body2D(const Ref<GameObject>& object) {
    return Body2D(object.get());
}

// ---- seats, models and zooms ---------------------------------------------------------------

/// The transform of the character's animator object (the model that the walk moves). The
/// character must have an animator.
inline Transform& Model(Playerlv3& character) {
    return character.amin->transform();
}

/// Seats a rider on a vehicle: its capsule collider off, its body kinematic, parented to
/// `vehicle` at `local`. Without a vehicle only the collider and body change.
void Seat(Playerlv3& rider, Transform* vehicle, Vec3 local);

/// Seats `rider` on a vehicle as Seat does, with the trigger "sitdown" first; without a
/// rider nothing happens.
void SeatRider(Playerlv3* rider, GameObject* vehicleBody, Vec3 local);

/// The camera rig's zoom and pan targets (CameraManager.postMoveTo); empty without a rig.
const std::vector<Ref<Transform>>& CameraPoints();

/// Zooms the camera rig to orthographic size `value` over `points[point]` at `speed`; ends at
/// once without a rig or that point. Await it, or start it as a routine.
Routine ZoomTo(const std::vector<Ref<Transform>>& points, float value, int point, float speed);

/// Starts the zoom of ZoomTo on the camera rig itself (it runs as long as the rig lives).
void StartZoom(const std::vector<Ref<Transform>>& points, float value, int point, float speed);

/// ZoomTo over the rig's own points (`postMoveTo[point]`).
inline Routine ZoomCamera(float value, int point, float speed) {
    return ZoomTo(CameraPoints(), value, point, speed);
}

/// Moves the main camera along x at `speed` units per second for this frame (negative: to
/// the left); returns its x afterwards (0 without a camera).
float PanCameraX(float speed);

// ---- emotion icons -------------------------------------------------------------------------

/// One beat of a level's icon exchange: `who` shows icon `icon`, then the script waits
/// `seconds` of game time; a beat of 0 seconds goes straight on to the next (two icons at
/// once).
struct IconBeat {
    Ref<Playerlv3> who;
    const char* icon;
    float seconds;
};

/// Plays the beats in order (a missing character skips its icon but keeps its wait). Name the
/// routine before awaiting it: `Routine talk = lv::IconBeats({...}); co_await talk;`.
Routine IconBeats(std::vector<IconBeat> beats);

/// Types the localised line `line` into the speech bubble of the character's icon.
void Say(Playerlv3* player, WordIDs line);
/// Types the fixed line `text` into the speech bubble of the character's icon.
void Say(Playerlv3* player, std::string_view text);

// ---- throws --------------------------------------------------------------------------------

/// One throw of a prop from a character's hand, as a throwing level's timeline tells it.
struct ThrowBeat {
    float blend = 0;             ///< wind-up pose: "Blend" of the "nem" throw
    double hold = 0.5;           ///< seconds the prop stays in the hand after the wind-up
    Vec2 velocity;               ///< release velocity, world units per second
    float spin = 0;              ///< release spin, degrees per second
    float mass = 0;              ///< the prop's mass in kg from the release on; 0 keeps its own
    double toHit = 0.4;          ///< seconds from the release to the hit sound
    double after = 0.6;          ///< seconds after the hit sound before the step ends (0: none)
    const char* mood = nullptr;  ///< icon shown at the wind-up; none when null
};

/// Launches `prop`: a 2D body (added when it has none), its mass when `mass` > 0, `velocity`
/// (units per second), its polygon collider on (added when missing), then `spin` (degrees per
/// second). Nothing happens without a prop.
void Launch(GameObject* prop, Vec2 velocity, float spin, float mass = 0);

/// One throw: the wind-up (the beat's "Blend", the model turned toward the throw, trigger
/// "nem", the thrower's capsule collider off, the mood icon), `hold` seconds, Launch, `toHit`
/// seconds, SoundManager.hit, `after` seconds. `phase` is set to `holding` at the wind-up and
/// to `holding + 1` at the release, so the level's per-frame step keeps the prop in the hand
/// while it sees the holding phase; `released` runs right after the launch. Name the routine
/// before awaiting it. Without a thrower the step ends at once.
Routine ThrowStep(Ref<Playerlv3> thrower, Ref<GameObject> prop, ThrowBeat beat, int& phase,
                  int holding, std::function<void()> released = {});

// ---- widgets and tweens of the UI ------------------------------------------------------------

/// Child `index` of `object`, nullptr when out of range or when `object` is null.
inline GameObject* ChildAt(GameObject* object, int index) {
    return Child(object, index);
}
/// Direct child of `object` named `name`, nullptr when none.
GameObject* ChildNamed(GameObject* object, std::string_view name);
/// Shown itself and in the hierarchy.
bool IsShowing(const GameObject* object);

/// The text of the label on `object`.
void SetLabel(GameObject* object, const std::string& text);
/// The label's text ("" without a label).
std::string LabelText(const GameObject* object);
void SetLabelColor(GameObject* object, Color color);
Color LabelColor(const GameObject* object);
/// Sets the alpha of the image on `object`.
void SetImageAlpha(GameObject* object, float alpha);
/// Makes the button on `object` usable or not.
void SetInteractable(GameObject* object, bool usable);

/// Fires a trigger on the animator of `object`.
void FireTrigger(GameObject* object, std::string_view trigger);
/// Enables or disables the animator on `object`.
void SetAnimatorEnabled(GameObject* object, bool enabled);
/// Plays the audio source on `object`.
void PlaySource(GameObject* object);

/// `up` steps adding `delta` to the scale then `down` steps subtracting it, each `gap`
/// seconds after the one before (the first after `gap`). With `fixedZ`, the z scale is set to
/// that value at every step.
Routine StepScale(Ref<Transform> target, int up, int down, double gap, Vec3 delta,
                  std::optional<float> fixedZ = std::nullopt);
/// Pop-in: shows the object at scale 0, then ten steps of +0.1 on every axis 0.01 s apart.
Routine PopIn(Ref<GameObject> object);
/// The label pulse: six steps 0.01 s apart, +0.05 on every axis for three, then -0.05.
Routine PulseLabel(Ref<GameObject> object);

// ---- actors and props ------------------------------------------------------------------------

/// Plays one named effect of the sound director; nothing when it or the source is missing.
inline void PlaySound(Ref<AudioSource> SoundManager::*slot) {
    PlayEffect(slot);
}

/// The camera rig's strong shake, when a rig exists.
inline void StrongShake() {
    if (CameraManager* cam = Camera()) cam->StartRoutine(cam->Vibrate());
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

/// A hazard's blow on an object tagged "Player": a character (Playerlv3) dies and its ragdoll
/// drops where it stands. Returns true when it was a character.
bool KillCharacter(GameObject& victim);
/// A hazard's blow on a 2D ragdoll limb (tagged "Player", with a hinge): the limb comes loose
/// with a random velocity of integer x and y from -5 to 4.
void SeverLimb(GameObject& limb, Random& random);

}  // namespace pelmora::lv

namespace pelmora {

/// The actors' and props' older spelling of the kit.
namespace kit = lv;

// The level UI's widget steps, spelled without the namespace where the UI code calls them.
using lv::ChildAt;
using lv::ChildNamed;
using lv::FireTrigger;
using lv::IsShowing;
using lv::LabelColor;
using lv::LabelText;
using lv::PlaySource;
using lv::PopIn;
using lv::PulseLabel;
using lv::SetAnimatorEnabled;
using lv::SetImageAlpha;
using lv::SetInteractable;
using lv::SetLabel;
using lv::SetLabelColor;
using lv::Show;
using lv::StepScale;

}  // namespace pelmora
