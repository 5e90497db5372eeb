// 3D rigid bodies, colliders and character joints for ragdolls and loose props.
//
// A `Rigidbody` on an object makes it a body of the 3D world; the `CapsuleCollider`,
// `BoxCollider` and `SphereCollider` on the same object give it its shape (a collider on an
// object without a `Rigidbody` is static scenery). A `CharacterJoint` hangs its object's body on
// `connectedBody` (or on the world when empty), like a limb on its parent bone.
//
// Kinematic bodies, and dynamic ones with every constraint frozen, follow their Transform (the
// animator poses the bones of a living character). A dynamic body writes its world position and
// rotation into its Transform after each step, parents before children, so a bone hierarchy
// can be driven bone by bone. Moving the Transform of a dynamic body teleports it.
//
// `Physics3DWorld` steps at the engine's fixed step (gravity (0, -9.81, 0)) with a static floor
// plane: at the y of the first `Floor3D` object, else at the deployment setting
// "physics3DFloorY", else at y = -3. Bodies join the world in the order they became active,
// leave it when their object is deactivated or destroyed, and the world is rebuilt when a scene
// unloads. No wall clock and no random order: the same scene steps the same way every run.
//
// Limits: no 3D contact callbacks or ray casts; only one shape per body (capsule first, else
// box, else sphere: the first enabled one); joint projection is linear only (the angular
// projection never acts at the 180 degrees ragdolls use).
#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/object.h"

namespace pelmora {

class Physics3DWorld;

/// How `Rigidbody::AddForce` applies its vector.
enum class ForceMode3D {
    Force = 0,           ///< newtons, spread over the next step (uses mass)
    Acceleration = 5,    ///< units/s^2 over the next step (ignores mass)
    Impulse = 1,         ///< newton-seconds, at once (uses mass)
    VelocityChange = 2,  ///< units/s, at once (ignores mass)
};

/// Freeze flags of `Rigidbody::constraints`; combine with |.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

/// A body of the 3D world. Field changes take effect at the next physics step.
class Rigidbody : public Component {
  public:
    float mass = 1;             ///< kilograms; values below 1e-4 count as 1e-4
    float drag = 0;             ///< linear damping, 1/s
    float angularDrag = 0.05f;  ///< angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;  ///< follows its Transform, pushes dynamic bodies, feels nothing
    int constraints = RigidbodyConstraints::None;  ///< RigidbodyConstraints flags
    bool detectCollisions = true;                  ///< false: collides with nothing

    /// Linear velocity in units/s (the last step's value; a set takes effect at the next step).
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    /// Angular velocity in degrees/s about the world axes.
    Vec3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vec3 degreesPerSecond);
    /// Adds a push at the centre of mass (see ForceMode3D for units). Ignored while kinematic.
    void AddForce(Vec3 force, ForceMode3D mode = ForceMode3D::Force);
    /// True while the world has let the body fall asleep (resting, nothing acting on it).
    bool IsSleeping() const { return sleeping_; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics3DWorld;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 pendingAcceleration_;    // units/s^2 for the next step
    Vec3 pendingVelocityChange_;  // units/s at the next step
    bool velocitySet_ = true;     // the scene's velocity applies when the body is built
    bool angularVelocitySet_ = true;
    bool sleeping_ = false;
};

/// Common part of the 3D colliders. Disabling the component takes the shape out of the world.
class Collider3D : public Component {
  public:
    Vec3 center;             ///< offset from the object's origin, local units
    bool isTrigger = false;  ///< touches without pushing (no 3D trigger callbacks yet)

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void BaseFields(FieldVisitor& f);
};

/// A capsule: a cylinder with half-sphere ends. `height` includes the ends.
class CapsuleCollider : public Collider3D {
  public:
    float radius = 0.5f;  ///< units
    float height = 2;     ///< units, end to end
    int direction = 1;    ///< axis of the capsule: 0 x, 1 y, 2 z
    void Fields(FieldVisitor& f) override;
};

/// A box of `size` (full edge lengths, local units).
class BoxCollider : public Collider3D {
  public:
    Vec3 size{1, 1, 1};
    void Fields(FieldVisitor& f) override;
};

/// A sphere.
class SphereCollider : public Collider3D {
  public:
    float radius = 0.5f;  ///< units
    void Fields(FieldVisitor& f) override;
};

/// Ball-and-socket joint with twist and swing limits, for ragdoll limbs. The joint sits at
/// `anchor` on its own object; its twist turns about `axis`, swing 1 about `swingAxis`, swing 2
/// about their cross product. The connected side keeps the pose it had when the joint was made.
class CharacterJoint : public Component {
  public:
    Ref<Rigidbody> connectedBody;     ///< the parent bone; empty hangs it on the world
    Vec3 anchor;                      ///< local position of the joint on this object
    Vec3 axis{1, 0, 0};               ///< twist axis, local
    Vec3 swingAxis{0, 1, 0};          ///< swing 1 axis, local
    float lowTwistLimit = -20;        ///< degrees, -177..177
    float highTwistLimit = 70;        ///< degrees, -177..177
    float swing1Limit = 40;           ///< degrees, 0..85 (larger values are clamped)
    float swing2Limit = 40;           ///< degrees, 0..177
    bool enableCollision = false;     ///< the two joined bodies collide with each other
    bool enableProjection = false;    ///< snap the limb back when the joint stretches
    float projectionDistance = 0.1f;  ///< units of stretch before the snap
    float projectionAngle = 180;      ///< degrees (angular projection is not applied)

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};

/// Marks the height of the 3D floor: the plane y of this object's world position.
class Floor3D : public Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};

/// The 3D physics world (one per engine, added by InstallPhysics3D).
class Physics3DWorld : public EngineSystem {
  public:
    explicit Physics3DWorld(Engine& engine);
    ~Physics3DWorld() override;

    void OnFixedStep(float dt) override;
    void OnSceneUnloaded() override;

    /// The floor plane's y this step (world units).
    float floorY() const { return floorY_; }
    /// Bodies (dynamic, kinematic and static) in the world after the last step.
    int bodyCount() const;
    /// Joints in the world after the last step. A joint neither of whose bodies can move (a
    /// living character's, every bone frozen) waits outside until one of them is released.
    int jointCount() const;

    // Called by the components when they change activity.
    void TouchObject(GameObject& object);
    void TouchJoint(CharacterJoint& joint);
    void TouchFloor(Floor3D& floor);

  private:
    struct Impl;
    Impl& Made();  // the Bullet world, made on first use
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    float floorY_ = -3;
};

}  // namespace pelmora
