// Animators, their controller assets, the humanoid skeleton and the timeline player.
//
// An Animator runs one state machine from a controller asset, content/animators/NAME.json:
//
//   { "parameters": [ { "name": "Blend", "type": "float", "default": 0 },
//                     { "name": "walking", "type": "trigger" },      // also "int", "bool"
//                     ... ],
//     "defaultState": "idie",
//     "states": [
//       { "name": "walking",
//         "length": 1.0,                 // seconds of one cycle (> 0), default 1
//         "loop": true,                  // default true; a one-shot state holds its last pose
//         "motion": [ { "blend": 0, "speed": 1.2 }, { "blend": 0.25, "speed": 0.7 } ],
//                                        // locomotion: units per second along the facing,
//                                        // interpolated by "Blend" (clamped at the ends)
//         "displacement": [0, 0, 1.5],   // optional, units per second in the object's own
//                                        // frame (+z is the facing); only with root motion on
//         "poses": [ { "blend": 0, "bones": { "LeftUpperLeg": {
//                        "rotation": [0, 0, 0],   // degrees, added to the rest pose
//                        "offset": [0, 0, 0],     // units, added to the rest position
//                        "swing": [30, 0, 0],     // degrees, times sin(2 pi (t + phase))
//                        "move": [0, 0.02, 0],    // units, times sin(2 pi (t + phase))
//                        "phase": 0.5 } } } ],    // t is the cycle's normalized time
//                                        // keys are blended by "Blend" like "motion"
//         "events": [ { "time": 0.5, "message": "OnThrow", "arg": 1 },   // fraction of a cycle
//                     { "seconds": 0.2, "message": "SoundChild" } ] } ],  // or seconds
//     "transitions": [
//       { "from": "any", "to": "walking", "trigger": "walking" },
//       { "from": "walking", "to": "idie",
//         "conditions": [ { "parameter": "Blend", "greater": 1 } ] },   // "less", "equals",
//                                        // "notEquals" (int), "is": true/false (bool)
//       { "from": "jump", "to": "idie", "exitTime": 1.0 } ] }           // normalized time
//
// Each frame (game time, times the animator speed) an enabled animator takes at most one
// transition: "any" transitions first, then those of the current state, in file order. A
// transition is taken when its trigger is set, every condition holds and its exit time (if
// any) has been reached; taking it consumes its trigger. Triggers nothing consumes stay set
// until ResetTrigger / ResetAllTriggers. An "any" transition into the state that is already
// playing is taken only when it consumes a trigger (the state then restarts).
//
// Motion: a state with "motion" moves the animator's own object along its facing (the world
// forward axis flattened onto the ground plane: yaw 90 walks to +x, yaw -90 to -x); the
// object's parent (the character's root) stays where it was placed. With applyRootMotion on,
// "displacement" moves the object too (a lunge, a fall).
//
// Skeleton: on Awake the animator finds its bones by name in its object's subtree and makes
// the missing ones (the whole set hangs under one "Hips" child appended after the object's own
// children, so existing child indexes stay). Posing writes each bone's local position and
// rotation; then the IK pass calls OnAnimatorIK(0) on the components of the animator's object,
// where they may set hand goals, which move the hand bones (and whatever they hold).
//
// Events call GameObject::SendMessage(message, arg) on the animator's object once each time
// the cycle passes their point; a freshly entered state fires its time-0 events.
//
// A disabled animator (or one on an inactive object) freezes: no time, no motion, no pose
// change, no events; its parameters still take new values, and it carries on where it stopped
// when enabled again. Setting or reading a parameter the controller does not have does
// nothing (reads give 0/false) and logs nothing; unknownParameters() lists such names for
// content checks.
//
// Timeline player: a TimelinePlayer plays content/timelines/NAME.json:
//   { "duration": 6, "wrap": "hold",                // or "loop"; duration defaults to the
//                                                   // last entry's time
//     "entries": [ { "time": 0.5, "object": "Boy/Model", "trigger": "walking" },
//                  { "time": 1.0, "object": "Boy/Model", "state": "idie" },
//                  { "time": 1.0, "object": "Boy/Model", "float": "Blend", "value": 0.25 },
//                  { "time": 2.0, "message": "KickTheBall" },   // "int", "bool" likewise
//                  { "time": 3.0, "object": "./Ball", "active": false } ] }
// "object" is a scene path, "./PATH" below the player's object, or absent for the player's
// own object; triggers, states and parameters go to that object's Animator (or the first one
// below it), messages to SendMessage on the object. Entries fire once each, in time order
// (file order at equal times), when playback passes their time (game time).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

/// The bones of the humanoid skeleton every animator poses.
enum class Bone {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
};
constexpr int kBoneCount = int(Bone::RightFoot) + 1;
/// The object name of a bone ("Hips", "RightHand").
const char* BoneName(Bone bone);
/// The bone of that name; false when no bone is called so.
bool BoneFromName(std::string_view name, Bone* bone);

/// A hand goal of the IK pass.
enum class IKGoal { LeftHand, RightHand };

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter as the controller declares it, or its current value on an Animator.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;     ///< float value
    int i = 0;       ///< int value
    bool b = false;  ///< bool value, or "trigger set"
};

/// One bone's part of a pose key (see the file banner for the meaning of each field).
struct BonePose {
    Vec3 rotation;  ///< degrees
    Vec3 offset;    ///< units
    Vec3 swing;     ///< degrees of oscillation
    Vec3 move;      ///< units of oscillation
    float phase = 0;
};

struct PoseKey {
    float blend = 0;
    std::array<BonePose, kBoneCount> bones{};
};

struct SpeedKey {
    float blend = 0;
    float speed = 0;  ///< units per second
};

struct AnimatorEvent {
    float time = 0;  ///< seconds into the cycle
    std::string message;
    MessageTable::Arg arg;
};

struct AnimatorState {
    std::string name;
    float length = 1;  ///< seconds of one cycle
    bool loop = true;
    std::vector<SpeedKey> motion;  ///< empty: the state does not walk
    Vec3 displacement;             ///< units per second, own frame, root motion only
    std::vector<PoseKey> poses;    ///< by ascending blend
    std::vector<AnimatorEvent> events;
};

struct AnimatorCondition {
    enum class Op { Greater, Less, Equals, NotEquals, Is };
    std::string parameter;
    int index = -1;  ///< of the parameter in the controller
    Op op = Op::Greater;
    float value = 0;  ///< threshold (float) or value (int)
    bool is = true;   ///< wanted bool value
};

struct AnimatorTransition {
    int from = -1;  ///< state index, -1 for any state
    int to = 0;
    int trigger = -1;  ///< parameter index of the trigger, -1 for none
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  ///< normalized time of the source state
};

/// A parsed controller asset.
struct AnimatorController {
    std::string file;
    std::vector<AnimatorParameter> parameters;  ///< with their defaults
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    /// Index of the parameter, -1 when there is none of that name.
    int FindParameter(std::string_view name) const;
    /// Index of the state, -1 when there is none of that name.
    int FindState(std::string_view name) const;
};

/// Parses a controller document. On failure returns nullptr and `error` names the file, the
/// state (or transition) and the field.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& doc,
                                                                  std::string_view file,
                                                                  std::string* error);

class Animator : public Component {
  public:
    std::string controller;  ///< asset name: content/animators/NAME.json
    float speed = 1;         ///< multiplies time, motion and displacement
    bool applyRootMotion = false;

    void Fields(FieldVisitor& v) override {
        v.Field("controller", controller);
        v.Field("speed", speed);
        v.Field("applyRootMotion", applyRootMotion);
    }
    void Awake() override;

    // ---- parameters --------------------------------------------------------------
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Clears every trigger parameter (pending triggers are dropped).
    void ResetAllTriggers();
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    /// A bool's value, or whether a trigger is pending.
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    /// Current parameters with their values (name and type for tools).
    const std::vector<AnimatorParameter>& parameters() const { return params_; }
    /// Names that were set or read but are not parameters of the controller (or had another
    /// type), in first-use order.
    const std::vector<std::string>& unknownParameters() const { return unknown_; }

    // ---- states ------------------------------------------------------------------
    /// Switches to the state at once and restarts it; logs an error for an unknown state.
    void Play(std::string_view stateName);
    /// The current state's name ("" without a controller).
    const std::string& currentStateName() const;
    /// Cycles since the state was entered (1.5 = halfway through the second cycle).
    float normalizedTime() const;
    /// The controller in use, nullptr when none is loaded.
    const AnimatorController* controllerAsset() const { return ctrl_.get(); }

    // ---- bones and IK --------------------------------------------------------------
    /// The bone's transform (made on Awake), nullptr before Awake or once destroyed.
    Transform* GetBoneTransform(Bone bone) const;
    /// World position of the bone; the animator object's position when it has none.
    Vec3 BonePosition(Bone bone) const;
    /// Whether a MeshRenderer on an active object sits on the animator's object or below it
    /// (a drawn body, not a rig of bone-named transforms). Kept until the scene's shape
    /// changes, so asking every frame walks no tree.
    bool HasBodyMesh() const;
    /// A hand goal for this IK pass, in world units (call from OnAnimatorIK).
    void SetIKPosition(IKGoal goal, Vec3 worldPosition);
    /// How far the hand goes to its goal, 0..1 (call from OnAnimatorIK; reset every frame).
    void SetIKPositionWeight(IKGoal goal, float weight);

    // ---- driven by AnimationSystem ---------------------------------------------------
    /// Transitions, time, motion, events and pose for `dt` seconds of game time.
    void Advance(float dt);
    /// Calls OnAnimatorIK on the object's components and moves the hands to their goals.
    void RunIK();

  private:
    bool EnsureController();
    AnimatorParameter* Param(std::string_view name, AnimatorParameterType type);
    const AnimatorParameter* Param(std::string_view name, AnimatorParameterType type) const;
    void NoteUnknown(std::string_view name) const;
    void Enter(int state);
    bool Holds(const AnimatorTransition& t) const;
    void FireEvents(const AnimatorState& s, double from, double to, bool inclusive);
    struct DueEvent {
        double at;     ///< state time the event is due at
        size_t index;  ///< in the state's events
    };
    void ApplyPose();
    void BuildSkeleton();
    /// The float "Blend" that picks between a state's poses, 0 without one.
    float Blend() const { return blendIndex_ >= 0 ? params_[size_t(blendIndex_)].f : 0.0f; }

    std::shared_ptr<const AnimatorController> ctrl_;
    std::string loadedName_;
    bool loadFailed_ = false;
    std::vector<AnimatorParameter> params_;
    int blendIndex_ = -1;  ///< the float "Blend" in params_, -1 when there is none
    mutable std::vector<std::string> unknown_;
    int state_ = -1;
    double stateTime_ = 0;  ///< seconds since the state was entered
    bool fresh_ = true;     ///< entered and not advanced yet (time-0 events pending)
    std::array<Ref<Transform>, kBoneCount> bones_{};
    std::array<Vec3, kBoneCount> rest_{};
    std::array<Quat, kBoneCount> restRotation_{};
    // Each bone's last pose angles and the local rotation made from them.
    struct KeptTurn {
        Vec3 euler;
        Quat rotation;
        bool known = false;
    };
    std::array<KeptTurn, kBoneCount> turns_{};
    unsigned epoch_ = 0;  ///< bumped on every state entry
    struct Goal {
        Vec3 position;
        float weight = 0;
    };
    std::array<Goal, 2> goals_{};
    bool registered_ = false;
    mutable bool hasBodyMesh_ = false;
    mutable uint64_t bodyMeshShape_ = UINT64_MAX;  // the scene shape hasBodyMesh_ was taken at
};

/// Advances every enabled Animator after Update and the routines, then runs their IK pass.
class AnimationSystem : public EngineSystem {
  public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    void OnAnimate(float dt) override;

    /// The controller asset `name`, parsed once; nullptr with `error` when it cannot load.
    std::shared_ptr<const AnimatorController> Controller(std::string_view name, std::string* error);
    void Register(Animator& animator) { animators_.push_back(Ref<Animator>(&animator)); }

  private:
    static std::shared_ptr<const AnimatorController> SharedController(
        const std::shared_ptr<const nlohmann::json>& doc, const std::string& file,
        std::string* error);
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;
};

enum class TimelineState { Stopped, Playing, Paused };

/// Plays a timeline asset (see the file banner).
class TimelinePlayer : public Component {
  public:
    std::string timeline;     ///< asset name: content/timelines/NAME.json
    bool playOnAwake = true;  ///< starts playing when the object wakes

    void Fields(FieldVisitor& v) override {
        v.Field("timeline", timeline);
        v.Field("playOnAwake", playOnAwake);
    }
    void Awake() override;
    void Update() override;

    /// Starts from the beginning when stopped, resumes when paused.
    void Play();
    /// Holds the time; Play resumes.
    void Pause();
    /// Back to time 0; entries fire again on the next Play.
    void Stop();
    /// Seconds of playback so far.
    double playTime() const { return time_; }
    TimelineState state() const { return state_; }
    /// The timeline's length in seconds (0 when not loaded).
    double duration() const { return duration_; }

  private:
    struct Entry {
        double time = 0;
        std::string object;
        enum class Kind { Trigger, State, Message, Float, Int, Bool, Active } kind = Kind::Message;
        std::string name;
        float value = 0;
        MessageTable::Arg arg;
    };
    bool Load();
    void Fire(const Entry& e, size_t index);
    GameObject* Resolve(const std::string& path) const;

    bool loaded_ = false;
    bool loop_ = false;
    std::vector<Entry> entries_;
    double duration_ = 0;
    double time_ = 0;
    size_t next_ = 0;  ///< first entry not yet fired in this pass
    TimelineState state_ = TimelineState::Stopped;
};

}  // namespace pelmora
