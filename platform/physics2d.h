// 2D physics: rigid bodies, colliders, joints, an area effector and contact callbacks.
//
// Built on Box2D 2.4, which stays inside physics2d.cpp. One Physics2DWorld per engine steps
// every fixed step (engine fixedDeltaTime, 8 velocity / 3 position iterations, gravity
// (0, -9.81)). The getters of a body's pose and velocities read copies that the world and the
// body's own setters keep up to date, so they are inline member reads. Each step:
//   1. components added, enabled or changed since the last step get their Box2D objects;
//   2. transforms that scripts moved, rotated, scaled or re-parented move their bodies (the
//      world watches the transforms of its bodies and colliders and visits only the changed
//      ones; Transform::version() tells whether they really differ);
//   3. area effectors push, the world steps;
//   4. every awake body that moved writes its object's transform (parents before children);
//      sleeping bodies are not visited: the world keeps the bodies that may be awake (those
//      awake after the last step and those woken since) and finds the ones a step woke through
//      their contacts and joints;
//   5. contacts that began during the step are delivered, after the step: to every component
//      of the collider's object and, when different, of its body's object. Handlers may add,
//      remove, enable, disable and re-parent bodies and colliders freely.
// A collider belongs to the nearest Rigidbody2D up its parent chain; a collider without one
// stands on a static body of its own. Deactivating an object takes its bodies and colliders
// out of the world; re-activating puts them back. A negative x scale mirrors the shapes.
// Limitations: shapes follow the 2D part of rotations (the z angle) and the x/y scale only;
// a polygon is split into triangles when it is concave or has more than 8 points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace pelmora {

class Collider2D;
class Rigidbody2D;
class Joint2D;
class AreaEffector2D;
class Physics2DWorld;

/// Friction and bounciness of a surface; shared between colliders by name
/// (content/physics/NAME.json: { "friction": 0.4, "bounciness": 0 }).
struct PhysicsMaterial2D {
    std::string name;
    float friction = 0.4f;  ///< Coulomb friction, >= 0
    float bounciness = 0;   ///< restitution, 0 (none) to 1 (elastic)
};

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Axes a body may not move or turn about; any combination (bit flags).
enum RigidbodyConstraints2D : int {
    kConstraintNone = 0,
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
    kFreezePosition = kFreezePositionX | kFreezePositionY,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class ForceMode2D { Force = 0, Impulse = 1 };

/// One point of a contact, in world units.
struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  ///< from the other collider towards this one
};

/// What a component learns when a collision of its object (or its body) begins.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other collider
    Collider2D* otherCollider = nullptr;  ///< our own collider that was hit
    Rigidbody2D* rigidbody = nullptr;     ///< the other collider's body (nullptr: none)
    GameObject* gameObject = nullptr;     ///< the other collider's object
    Transform* transform = nullptr;       ///< the other collider's transform
    Vec2 relativeVelocity;                ///< other minus own velocity at first touch, units/s
    std::vector<ContactPoint2D> contacts;
};

/// A hit of Physics2DWorld::Raycast.
struct RaycastHit2D {
    Collider2D* collider = nullptr;  ///< nullptr: nothing was hit
    Vec2 point;
    Vec2 normal;
    float distance = 0;  ///< from the origin, units
    float fraction = 0;  ///< of the cast length
    explicit operator bool() const { return collider != nullptr; }
};

// ---- bodies ------------------------------------------------------------------------------

class Rigidbody2D : public Component {
  public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    /// Mass in kg (> 0); rotational inertia follows the shapes.
    float mass() const { return mass_; }
    void SetMass(float kg);
    /// Linear damping, 1/s.
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float perSecond);
    /// Angular damping, 1/s.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float perSecond);
    /// Multiplies gravity for this body (negative floats up).
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    /// Linear velocity, units/s.
    Vec2 velocity() const { return body_ ? liveVelocity_ : velocity_; }
    void SetVelocity(Vec2 unitsPerSecond);
    /// Angular velocity, degrees/s (counter-clockwise positive).
    float angularVelocity() const { return body_ ? liveAngularVelocity_ : angularVelocity_; }
    void SetAngularVelocity(float degreesPerSecond);
    /// RigidbodyConstraints2D flags.
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    /// False takes the body and its colliders out of the simulation.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);
    /// Continuous collision against moving bodies too (small fast bodies get it on their own).
    bool isBullet() const { return isBullet_; }
    void SetBullet(bool on);

    /// World position of the body, units.
    Vec2 position() const { return body_ ? livePos_ : transform().position().xy(); }
    /// World angle of the body, degrees.
    float rotation() const { return body_ ? liveAngle_ * kRadToDeg : TransformRotation(); }
    /// Places the body (and its object) at once.
    void SetPosition(Vec2 world);
    void SetRotation(float degrees);
    /// Moves to `world` over the next step (a kinematic body pushes what is in its way).
    void MovePosition(Vec2 world);

    /// Force in newtons (or an impulse in N·s) at the centre of mass.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Force (or impulse) at a world point; also turns the body.
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    /// Torque in N·m (or an angular impulse).
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics2DWorld;
    void Apply();  // pushes every setting onto the Box2D body
    // Copies the Box2D body's pose and velocities into the live members the getters read, and
    // lists the body among those the next step looks at when it is awake.
    void Pull();
    float TransformRotation() const;  // degrees, of a body not in the world

    // What the world reads and writes around every step of an awake body comes first, so
    // that it shares as few cache lines as it can with the settings read only on a change.
    void* body_ = nullptr;  // b2Body, owned by the world
    int index_ = -1;        // slot in the world's body list
    int constraints_ = kConstraintNone;
    bool awakeListed_ = false;  // on the world's list of bodies that may be awake
    bool follower_ = false;     // kinematic and parented under another body: its transform leads
    bool hasMoveTarget_ = false;
    bool isBullet_ = false;
    float minExtent_ = 0;  // smallest half-size of its shapes, for the bullet rule
    Vec2 syncedPos_;
    float syncedAngle_ = 0;  // radians
    unsigned long long syncedVersion_ = ~0ull;
    // The Box2D body as of the last step or change made through this component or the world.
    Vec2 livePos_;
    float liveAngle_ = 0;  // radians
    Vec2 liveVelocity_;
    float liveAngularVelocity_ = 0;  // degrees/s
    std::vector<Collider2D*> colliders_;
    int ownColliders_ = 0;  // those of colliders_ on the body's own object
    Vec2 frozenPos_;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    float gravityScale_ = 1;
    Vec2 velocity_;
    float angularVelocity_ = 0;
    bool simulated_ = true;
    bool autoBullet_ = false;

    Physics2DWorld* world_ = nullptr;
    Vec2 syncedScale_{1, 1};
    Vec2 moveTarget_;
    Vec2 velocityBeforeMove_;
};

// ---- colliders ---------------------------------------------------------------------------

/// A shape in the collider's own frame (offset included, unscaled).
struct ColliderShape2D {
    enum Kind { Circle, Polygon, Edge } kind = Polygon;
    std::vector<Vec2> points;  ///< polygon outline or edge ends
    Vec2 center;               ///< circle centre
    float radius = 0;          ///< circle radius
};

/// The shapes of a collider, written into a list its caller keeps. Slots and their point lists
/// are reused from one fill to the next, so refilling a list that has held as many shapes with
/// as many points allocates nothing.
class ColliderShapeList2D {
  public:
    /// Empties the list; the slots stay for the next fill.
    void Clear() { count_ = 0; }
    /// A new shape of `kind` at the end, its points empty and its centre and radius zero.
    ColliderShape2D& Add(ColliderShape2D::Kind kind);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const ColliderShape2D& operator[](size_t i) const { return slots_[i]; }
    const ColliderShape2D* begin() const { return slots_.data(); }
    const ColliderShape2D* end() const { return slots_.data() + count_; }

  private:
    std::vector<ColliderShape2D> slots_;
    size_t count_ = 0;
};

class Collider2D : public Component {
  public:
    ~Collider2D() override;

    /// Shift of the shape from the object's origin, in the object's units.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// A trigger reports overlaps and stops nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    /// kg per square unit; only the share between a body's colliders matters (mass is fixed).
    float density() const { return density_; }
    void SetDensity(float d);
    /// The material (nullptr: friction 0.4, bounciness 0).
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    /// Looks the material up by name (content/physics/NAME.json); false when missing.
    bool SetSharedMaterial(const std::string& name);
    /// The body the collider belongs to (nullptr: it stands on a static body of its own).
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    /// True when the world point lies inside the collider.
    bool OverlapPoint(Vec2 world) const;

    /// Writes the shapes in the collider's frame into `out`, which is emptied first.
    virtual void WriteShapes(ColliderShapeList2D& out) const = 0;
    /// The shapes in the collider's frame, as a list of their own (tools and tests; the world
    /// fills a list it keeps).
    std::vector<ColliderShape2D> Shapes() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    /// Rebuilds the Box2D shapes after a change of the collider's geometry.
    void Changed();

  private:
    friend class Physics2DWorld;

    Vec2 offset_;
    bool isTrigger_ = false;
    float density_ = 1;
    bool usedByEffector_ = false;
    std::string materialName_;
    std::shared_ptr<PhysicsMaterial2D> material_;

    Physics2DWorld* world_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    void* ownBody_ = nullptr;      // b2Body of a body-less collider
    std::vector<void*> fixtures_;  // b2Fixture
    unsigned long long syncedVersion_ = ~0ull;
    Vec2 relPos_;  // pose in its body's frame when the shapes were built
    float relAngle_ = 0;
    Vec2 relScale_{1, 1};
    bool pending_ = false;
    int index_ = -1;  // slot in the world's collider list
};

class BoxCollider2D : public Collider2D {
  public:
    /// Width and height, units.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    void WriteShapes(ColliderShapeList2D& out) const override;
    void Fields(FieldVisitor& v) override;

  private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
  public:
    /// Radius, units.
    float radius() const { return radius_; }
    void SetRadius(float r);
    void WriteShapes(ColliderShapeList2D& out) const override;
    void Fields(FieldVisitor& v) override;

  private:
    float radius_ = 0.5f;
};

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
  public:
    /// Overall width and height, units; the rounded ends lie along `direction`.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D d);
    void WriteShapes(ColliderShapeList2D& out) const override;
    void Fields(FieldVisitor& v) override;

  private:
    Vec2 size_{0.5f, 1};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

class PolygonCollider2D : public Collider2D {
  public:
    /// Outline in the object's frame. Added without points, it takes the outline of a box
    /// collider on the same object, else a unit box.
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    void WriteShapes(ColliderShapeList2D& out) const override;
    void Fields(FieldVisitor& v) override;
    void Awake() override;

  private:
    std::vector<Vec2> points_;
};

class EdgeCollider2D : public Collider2D {
  public:
    /// A line through these points, in the object's frame.
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);
    void WriteShapes(ColliderShapeList2D& out) const override;
    void Fields(FieldVisitor& v) override;

  private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// ---- joints ------------------------------------------------------------------------------

/// Joins the body of its own object to `connectedBody` (empty: a fixed point in the world).
/// Disabling the joint frees the parts.
class Joint2D : public Component {
  public:
    ~Joint2D() override;

    Ref<Rigidbody2D> connectedBody;
    Vec2 anchor;                               ///< on the own body, in its object's frame
    Vec2 connectedAnchor;                      ///< on the connected body (world point if none)
    bool autoConfigureConnectedAnchor = true;  ///< connectedAnchor from `anchor` at creation
    bool enableCollision = false;              ///< the joined bodies collide with each other

    /// Rebuilds the joint after its settings changed.
    void Refresh();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    enum class Kind { Hinge, Distance, Wheel };
    explicit Joint2D(Kind kind) : kind_(kind) {}

  private:
    friend class Physics2DWorld;
    Kind kind_;
    Physics2DWorld* world_ = nullptr;
    void* joint_ = nullptr;  // b2Joint
    bool pending_ = false;
};

class HingeJoint2D : public Joint2D {
  public:
    HingeJoint2D() : Joint2D(Kind::Hinge) {}
    bool useLimits = false;
    float lowerAngle = 0;  ///< degrees
    float upperAngle = 0;  ///< degrees
    bool useMotor = false;
    float motorSpeed = 0;          ///< degrees/s
    float maxMotorTorque = 10000;  ///< N·m
    void Fields(FieldVisitor& v) override;
};

class DistanceJoint2D : public Joint2D {
  public:
    DistanceJoint2D() : Joint2D(Kind::Distance) {}
    float distance = 1;                 ///< units
    bool autoConfigureDistance = true;  ///< the distance at creation
    bool maxDistanceOnly = false;       ///< a rope: may get shorter, never longer
    void Fields(FieldVisitor& v) override;
};

class WheelJoint2D : public Joint2D {
  public:
    WheelJoint2D() : Joint2D(Kind::Wheel) {}
    float suspensionFrequency = 2;   ///< Hz
    float suspensionDamping = 0.7f;  ///< damping ratio
    float suspensionAngle = 90;      ///< degrees, world axis of the spring
    bool useMotor = false;
    float motorSpeed = 0;          ///< degrees/s
    float maxMotorTorque = 10000;  ///< N·m
    void Fields(FieldVisitor& v) override;
};

// ---- effectors ---------------------------------------------------------------------------

/// Pushes every dynamic body inside the trigger colliders of its object, each step.
class AreaEffector2D : public Component {
  public:
    float forceMagnitude = 0;  ///< newtons
    float forceAngle = 0;      ///< degrees, from the object's x axis (or world x when global)
    bool useGlobalAngle = false;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
};

// ---- the world ---------------------------------------------------------------------------

class Physics2DWorld : public EngineSystem {
  public:
    explicit Physics2DWorld(Engine& engine);
    ~Physics2DWorld() override;

    void OnFixedStep(float dt) override;
    void OnSceneUnloaded() override;

    /// World gravity, units/s².
    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    /// The first collider that holds the point (triggers included), or nullptr.
    Collider2D* OverlapPoint(Vec2 point);
    /// The first collider that touches the circle, or nullptr.
    Collider2D* OverlapCircle(Vec2 center, float radius);
    /// Every collider that touches the circle.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius);
    /// The nearest collider along the ray of `distance` units (triggers included).
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f);

    /// The named material (content/physics/NAME.json), loaded once; nullptr when missing.
    std::shared_ptr<PhysicsMaterial2D> Material(const std::string& name);
    /// Bodies currently in the world (tests and traces).
    int bodyCount() const;
    /// Gives every pending component its Box2D objects now (queries call it too).
    void Flush();

    struct Impl;

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    friend class AreaEffector2D;
    std::unique_ptr<Impl> impl_;
};

/// The engine's 2D world, nullptr when none is installed.
Physics2DWorld* Physics2D(Engine& engine);

}  // namespace pelmora
