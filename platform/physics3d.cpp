// 3D physics on Bullet: bodies, one shape each, character joints as 6-dof joints with the
// linear axes locked and twist / swing limits on the angular ones, and a floor plane.
//
// The components hold the state game code sees (fields, velocities, pending pushes); the world
// copies it into Bullet before each step and back after it, so nothing here depends on when a
// component was added within a frame.
#include "platform/physics3d.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/platform_components.h"
#include "platform/registry.h"

namespace pelmora {

namespace {

constexpr float kDefaultFloorY = -3.0f;
constexpr const char* kFloorSetting = "physics3DFloorY";
constexpr float kMinSize = 0.001f;
constexpr float kMaxSwing1 = 85.0f;  // the middle axis of the joint's angle order must stay < 90
constexpr float kMaxTwist = 177.0f;
// Below these for two seconds a body may sleep (Bullet's own figures; bones turn more freely).
constexpr float kSleepSpeed = 0.8f;     // units per second
constexpr float kSleepTurn = 1.0f;      // radians per second
constexpr float kBoneSleepTurn = 1.5f;  // radians per second, for a body held by a joint

// Collision groups: frozen bones meet only moving bodies (they never push one another or the
// scenery, as immovable bodies never did).
constexpr int kMovingGroup = 1;
constexpr int kStillGroup = 2;   // floor and scenery
constexpr int kFrozenGroup = 4;  // frozen bones

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w).normalized();
}
Quat FromBt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}
Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Physics3DWorld* WorldOf(Component& c) {
    return c.engine().GetSystem<Physics3DWorld>();
}

// What a body was built from; a difference rebuilds it.
struct BodyConfig {
    enum Kind { None, Capsule, Box, Sphere } kind = None;
    bool hasBody = false;  // a Rigidbody (else static scenery)
    bool collides = false;
    bool trigger = false;
    bool kinematic = false;
    bool gravity = true;
    int constraints = 0;
    int direction = 1;
    float mass = 1, drag = 0, angularDrag = 0;
    // A dynamic body with every constraint frozen (a bone of a living character): it follows
    // its Transform like scenery, so Bullet holds it as a static object that is never
    // integrated or solved until a constraint is released.
    bool frozen = false;
    Vec3 dims;    // capsule (radius, height, 0), box size, sphere (radius, 0, 0); scaled
    Vec3 center;  // scaled local offset of the shape: the centre of mass
    bool operator==(const BodyConfig&) const = default;
};

// The components of an object that make its body; looked up again whenever the scene's shape
// moves on (a component added or removed, an object made, destroyed or moved to a new parent).
struct BodyParts {
    uint64_t shape = UINT64_MAX;  // detail::sceneShape when looked up
    Rigidbody* rb = nullptr;      // present, enabled or not
    CapsuleCollider* cap = nullptr;
    BoxCollider* box = nullptr;
    SphereCollider* sph = nullptr;
    int depth = 0;  // parents above the object

    bool Current(uint64_t now) const {
        // A component marked for destruction drops out of GetComponent at once, before the
        // scene's shape moves on when it is freed.
        return shape == now && !(rb && rb->isDestroyed()) && !(cap && cap->isDestroyed()) &&
               !(box && box->isDestroyed()) && !(sph && sph->isDestroyed());
    }
};

BodyConfig ReadConfig(GameObject& o, Rigidbody* rb, const BodyParts& parts) {
    BodyConfig c;
    Vec3 s = Abs(o.transform().lossyScale());
    CapsuleCollider* cap = parts.cap;
    BoxCollider* box = parts.box;
    SphereCollider* sph = parts.sph;
    // The shape is the first enabled collider (capsule, box, sphere); with none enabled the
    // first present one still gives the body its mass distribution but touches nothing.
    Collider3D* chosen = nullptr;
    if (cap && cap->enabled())
        chosen = cap;
    else if (box && box->enabled())
        chosen = box;
    else if (sph && sph->enabled())
        chosen = sph;
    c.collides = chosen != nullptr;
    if (!chosen)
        chosen = cap   ? static_cast<Collider3D*>(cap)
                 : box ? static_cast<Collider3D*>(box)
                       : static_cast<Collider3D*>(sph);
    if (chosen == cap && cap) {
        c.kind = BodyConfig::Capsule;
        c.direction = std::clamp(cap->direction, 0, 2);
        float sa = c.direction == 0 ? s.x : c.direction == 1 ? s.y : s.z;
        float sr = c.direction == 0   ? std::max(s.y, s.z)
                   : c.direction == 1 ? std::max(s.x, s.z)
                                      : std::max(s.x, s.y);
        c.dims = {std::max(kMinSize, cap->radius * sr), std::max(kMinSize, cap->height * sa), 0};
    } else if (chosen == box && box) {
        c.kind = BodyConfig::Box;
        Vec3 d = Abs(box->size).Scaled(s);
        c.dims = {std::max(kMinSize, d.x), std::max(kMinSize, d.y), std::max(kMinSize, d.z)};
    } else if (chosen == sph && sph) {
        c.kind = BodyConfig::Sphere;
        c.dims = {std::max(kMinSize, sph->radius * std::max({s.x, s.y, s.z})), 0, 0};
    }
    if (chosen) {
        c.center = chosen->center.Scaled(o.transform().lossyScale());
        c.trigger = chosen->isTrigger;
    }
    if (rb) {
        c.hasBody = true;
        c.collides = c.collides && rb->detectCollisions;
        c.kinematic = rb->isKinematic;
        c.gravity = rb->useGravity;
        c.constraints = rb->constraints;
        c.mass = std::max(1e-4f, rb->mass);
        c.drag = std::max(0.0f, rb->drag);
        c.angularDrag = std::max(0.0f, rb->angularDrag);
        namespace RC = RigidbodyConstraints;
        c.frozen = !c.kinematic && (c.constraints & RC::FreezeAll) == RC::FreezeAll;
    }
    return c;
}

std::unique_ptr<btCollisionShape> MakeShape(const BodyConfig& c) {
    switch (c.kind) {
        case BodyConfig::Capsule: {
            float r = c.dims.x, cyl = std::max(0.0f, c.dims.y - 2 * r);
            if (c.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (c.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
        case BodyConfig::Box:
            return std::make_unique<btBoxShape>(ToBt(c.dims * 0.5f));
        case BodyConfig::Sphere:
            return std::make_unique<btSphereShape>(c.dims.x);
        case BodyConfig::None:
            break;
    }
    // A body without any collider: a small ball for its inertia that never touches anything.
    return std::make_unique<btSphereShape>(0.25f);
}

// Bullet damps by (1 - d)^dt; a drag of k per second removes the same share as exp(-k).
float DampingOf(float drag) {
    return 1.0f - std::exp(-drag);
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- components ---------------------------------------------------------------------------

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    angularVelocitySet_ = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode3D mode) {
    float m = std::max(1e-4f, mass);
    switch (mode) {
        case ForceMode3D::Force:
            pendingAcceleration_ += force / m;
            break;
        case ForceMode3D::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode3D::Impulse:
            pendingVelocityChange_ += force / m;
            break;
        case ForceMode3D::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::Fields(FieldVisitor& f) {
    f.Field("mass", mass);
    f.Field("drag", drag);
    f.Field("angularDrag", angularDrag);
    f.Field("useGravity", useGravity);
    f.Field("isKinematic", isKinematic);
    f.Field("constraints", constraints);
    f.Field("velocity", velocity_);
    f.Field("angularVelocity", angularVelocity_);
    f.Field("detectCollisions", detectCollisions);
}

void Rigidbody::OnEnable() {
    if (auto* w = WorldOf(*this)) w->TouchObject(gameObject());
}
void Rigidbody::OnDisable() {
    if (auto* w = WorldOf(*this)) w->TouchObject(gameObject());
}

void Collider3D::BaseFields(FieldVisitor& f) {
    f.Field("center", center);
    f.Field("isTrigger", isTrigger);
}
void Collider3D::OnEnable() {
    if (auto* w = WorldOf(*this)) w->TouchObject(gameObject());
}
void Collider3D::OnDisable() {
    if (auto* w = WorldOf(*this)) w->TouchObject(gameObject());
}

void CapsuleCollider::Fields(FieldVisitor& f) {
    BaseFields(f);
    f.Field("radius", radius);
    f.Field("height", height);
    f.Field("direction", direction);
}
void BoxCollider::Fields(FieldVisitor& f) {
    BaseFields(f);
    f.Field("size", size);
}
void SphereCollider::Fields(FieldVisitor& f) {
    BaseFields(f);
    f.Field("radius", radius);
}

void CharacterJoint::Fields(FieldVisitor& f) {
    f.Field("connectedBody", connectedBody, kOptional);
    f.Field("anchor", anchor);
    f.Field("axis", axis);
    f.Field("swingAxis", swingAxis);
    f.Field("lowTwistLimit", lowTwistLimit);
    f.Field("highTwistLimit", highTwistLimit);
    f.Field("swing1Limit", swing1Limit);
    f.Field("swing2Limit", swing2Limit);
    f.Field("enableCollision", enableCollision);
    f.Field("enableProjection", enableProjection);
    f.Field("projectionDistance", projectionDistance);
    f.Field("projectionAngle", projectionAngle);
}
void CharacterJoint::OnEnable() {
    if (auto* w = WorldOf(*this)) w->TouchJoint(*this);
}
void CharacterJoint::OnDisable() {
    if (auto* w = WorldOf(*this)) w->TouchJoint(*this);
}

void Floor3D::OnEnable() {
    if (auto* w = WorldOf(*this)) w->TouchFloor(*this);
}
void Floor3D::OnDisable() {
    if (auto* w = WorldOf(*this)) w->TouchFloor(*this);
}

// ---- the world ----------------------------------------------------------------------------

struct Physics3DWorld::Impl {
    struct Body {
        Ref<GameObject> object;
        unsigned serial = 0;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btRigidBody> body;
        BodyConfig config;
        Rigidbody* rb = nullptr;  // the object's enabled Rigidbody this step (SyncBodies sets it)
        BodyParts parts;
        bool built = false;
        unsigned long long version = 0;  // Transform version after our last write
    };
    // Everything a joint's frames and limits were made from.
    struct JointConfig {
        unsigned ownSerial = 0, otherSerial = 0;  // 0: the world
        Vec3 anchor, axis, swingAxis, ownCenter, otherCenter, scale;
        float low = 0, high = 0, swing1 = 0, swing2 = 0;
        bool operator==(const JointConfig&) const = default;
    };
    struct Joint {
        Ref<CharacterJoint> joint;
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
        JointConfig config;
        btRigidBody* own = nullptr;
        bool inWorld = false;
        // Neither body can move (a living character's bones follow the animator): the joint
        // stays out of the world, so Bullet neither sorts nor solves it, until a body is
        // rebuilt able to move; then it goes back in its place in the joint order.
        bool dormant = false;
        bool collisionsOff = true;
    };

    btDefaultCollisionConfiguration collisionConfig;
    btCollisionDispatcher dispatcher{&collisionConfig};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &collisionConfig};

    btStaticPlaneShape floorShape{btVector3(0, 1, 0), 0};
    std::unique_ptr<btRigidBody> floor;
    float builtFloorY = kDefaultFloorY;

    std::vector<Body> bodies;  // in the order they joined
    std::vector<Joint> joints;
    std::vector<Ref<Floor3D>> floors;
    unsigned nextSerial = 1;

    // Scratch kept between steps so a step allocates nothing once the scene has settled.
    // Sorted vectors rather than hashed ones: clearing them keeps their storage, so a rebuild
    // as a crowd joins reuses it instead of freeing and allocating every node again.
    std::vector<std::pair<const GameObject*, size_t>> bodyIndex;  // sorted by object
    bool bodyIndexStale = true;  // bodies were added or removed since bodyIndex was made
    std::vector<std::pair<int, size_t>> pullOrder;  // (depth, index) of bodies written back
    std::vector<unsigned> jointedSerials;           // sorted, may hold repeats

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet's own default. Twice as many made every dead ragdoll cost twice as much to
        // solve (the brawls and the piles of fallen suitors are most of a story level's time)
        // and changed no death, time or verdict of any level; projection already snaps a
        // stretched joint back.
        world.getSolverInfo().m_numIterations = 10;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &floorShape);
        info.m_friction = 0.8f;
        info.m_rollingFriction = 0.05f;
        info.m_spinningFriction = 0.05f;
        floor = std::make_unique<btRigidBody>(info);
        floor->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, kDefaultFloorY, 0)));
        world.addRigidBody(floor.get(), kStillGroup, -1);
        // Every moving body refreshes its box; scenery and frozen bones refresh theirs when
        // they are moved, so still bodies cost nothing per step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (Joint& j : joints)
            if (j.inWorld) world.removeConstraint(j.constraint.get());
        for (Body& b : bodies)
            if (b.built) world.removeRigidBody(b.body.get());
        world.removeRigidBody(floor.get());
    }

    Body* Find(const GameObject* o) {
        for (Body& b : bodies)
            if (b.object.get() == o) return &b;
        return nullptr;
    }

    // The pose Bullet holds for the body: the object's world pose moved to the centre of mass.
    static btTransform BodyPose(const Transform& t, Vec3 center) {
        Quat r = t.rotation();
        return btTransform(ToBt(r), ToBt(t.position() + r.Rotate(center)));
    }

    void RemoveAllJoints() {
        for (Joint& j : joints) {
            if (j.inWorld) world.removeConstraint(j.constraint.get());
            j.inWorld = false;
            j.dormant = false;
        }
    }

    void DropJointsOf(unsigned serial) {
        for (Joint& j : joints)
            if (j.constraint && (j.config.ownSerial == serial || j.config.otherSerial == serial)) {
                if (j.inWorld) world.removeConstraint(j.constraint.get());
                j.inWorld = j.dormant = false;
                j.constraint.reset();
                j.own = nullptr;
            }
    }

    void Build(Body& b, GameObject& o, const BodyConfig& c, Rigidbody* rb) {
        if (b.built) world.removeRigidBody(b.body.get());
        b.shape = MakeShape(c);
        bool dynamic = c.hasBody && !c.kinematic && !c.frozen;
        btVector3 inertia(0, 0, 0);
        if (dynamic) b.shape->calculateLocalInertia(c.mass, inertia);
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(dynamic ? c.mass : 0, nullptr,
                                                          b.shape.get(), inertia);
            b.body = std::make_unique<btRigidBody>(info);
        } else {
            b.body->setCollisionShape(b.shape.get());
            b.body->setMassProps(dynamic ? c.mass : 0, inertia);
            b.body->updateInertiaTensor();
        }
        btRigidBody& body = *b.body;
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (!c.hasBody || c.frozen) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (c.hasBody && c.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        body.setFriction(0.6f);
        body.setRestitution(0);
        body.setRollingFriction(0.02f);
        body.setSpinningFriction(0.02f);
        body.setDamping(DampingOf(c.drag), DampingOf(c.angularDrag));
        auto factor = [&](int x, int y, int z) {
            return btVector3(c.constraints & x ? 0 : 1, c.constraints & y ? 0 : 1,
                             c.constraints & z ? 0 : 1);
        };
        namespace RC = RigidbodyConstraints;
        body.setLinearFactor(factor(RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ));
        body.setAngularFactor(
            factor(RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ));
        body.setFlags((body.getFlags() & ~int(BT_DISABLE_WORLD_GRAVITY)) |
                      (c.gravity ? 0 : int(BT_DISABLE_WORLD_GRAVITY)));
        body.setGravity(c.gravity ? world.getGravity() : btVector3(0, 0, 0));
        btTransform pose = BodyPose(o.transform(), c.center);
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        if (c.hasBody && c.kinematic) {
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        if (dynamic && rb) {
            body.setLinearVelocity(ToBt(rb->velocity_) * body.getLinearFactor());
            body.setAngularVelocity(ToBt(rb->angularVelocity_ * kDegToRad) *
                                    body.getAngularFactor());
            rb->velocitySet_ = rb->angularVelocitySet_ = false;
        } else {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        int group = !c.hasBody ? kStillGroup : c.frozen ? kFrozenGroup : kMovingGroup;
        int mask = c.frozen ? kMovingGroup : -1;
        world.addRigidBody(&body, c.collides ? group : 0, c.collides ? mask : 0);
        b.config = c;
        b.built = true;
        b.version = o.transform().version();
    }

    // Drops bodies whose object left, rebuilds changed ones. True when anything was rebuilt.
    bool SyncBodies() {
        bool changed = false;
        const uint64_t shape = detail::sceneShape.load(std::memory_order_relaxed);
        for (size_t i = 0; i < bodies.size();) {
            Body& b = bodies[i];
            GameObject* o = b.object.get();
            BodyConfig c;
            Rigidbody* rb = nullptr;
            bool keep = o && !o->isDestroyed() && o->activeInHierarchy();
            if (keep) {
                if (!b.parts.Current(shape)) {
                    b.parts.shape = shape;
                    b.parts.rb = o->GetComponent<Rigidbody>();
                    b.parts.cap = o->GetComponent<CapsuleCollider>();
                    b.parts.box = o->GetComponent<BoxCollider>();
                    b.parts.sph = o->GetComponent<SphereCollider>();
                    b.parts.depth = Depth(o->transform());
                }
                rb = b.parts.rb && b.parts.rb->enabled() ? b.parts.rb : nullptr;
                c = ReadConfig(*o, rb, b.parts);
                keep = rb || c.collides;
            }
            if (!keep) {
                if (!changed) RemoveAllJoints();
                changed = true;
                DropJointsOf(b.serial);
                if (b.built) world.removeRigidBody(b.body.get());
                bodies.erase(bodies.begin() + long(i));
                bodyIndexStale = true;
                continue;
            }
            b.rb = rb;
            if (!b.built || !(c == b.config)) {
                if (!changed) RemoveAllJoints();
                changed = true;
                Build(b, *o, c, rb);
            }
            ++i;
        }
        return changed;
    }

    // Poses and velocities from the components into Bullet.
    void PushState(float dt) {
        for (Body& b : bodies) {
            GameObject& o = *b.object.get();
            btRigidBody& body = *b.body;
            const BodyConfig& c = b.config;
            if (!c.hasBody) {
                if (o.transform().version() != b.version) {
                    body.setWorldTransform(BodyPose(o.transform(), c.center));
                    world.updateSingleAabb(&body);
                    b.version = o.transform().version();
                }
                continue;
            }
            Rigidbody& rb = *b.rb;
            if (c.frozen) {
                // Follows the animator; pushes and velocities have no effect while frozen.
                if (o.transform().version() != b.version) {
                    body.setWorldTransform(BodyPose(o.transform(), c.center));
                    body.setInterpolationWorldTransform(body.getWorldTransform());
                    if (c.collides) world.updateSingleAabb(&body);
                    b.version = o.transform().version();
                }
                rb.velocitySet_ = rb.angularVelocitySet_ = false;
                rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vec3{};
                continue;
            }
            if (c.kinematic) {
                // Bullet derives the kinematic velocity from the previous pose.
                body.setWorldTransform(BodyPose(o.transform(), c.center));
                rb.velocitySet_ = rb.angularVelocitySet_ = false;
                rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vec3{};
                continue;
            }
            if (o.transform().version() != b.version) {
                // Moved by game code or an animator: teleport, keep the velocity.
                btTransform pose = BodyPose(o.transform(), c.center);
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            btVector3 lf = body.getLinearFactor();
            if (rb.velocitySet_) {
                body.setLinearVelocity(ToBt(rb.velocity_) * lf);
                body.activate(true);
                rb.velocitySet_ = false;
            }
            if (rb.angularVelocitySet_) {
                body.setAngularVelocity(ToBt(rb.angularVelocity_ * kDegToRad) *
                                        body.getAngularFactor());
                body.activate(true);
                rb.angularVelocitySet_ = false;
            }
            Vec3 dv = rb.pendingVelocityChange_ + rb.pendingAcceleration_ * dt;
            if (!(dv == Vec3{})) {
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * lf);
                body.activate(true);
            }
            rb.pendingAcceleration_ = rb.pendingVelocityChange_ = Vec3{};
        }
    }

    void SyncJoints(bool bodiesChanged) {
        bool jointsChanged = bodiesChanged;
        // Forget joints whose component is gone; keep the others in the order they came.
        for (size_t i = 0; i < joints.size();) {
            CharacterJoint* cj = joints[i].joint.get();
            if (!cj || cj->isDestroyed() || !cj->isActiveAndEnabled()) {
                if (joints[i].inWorld) world.removeConstraint(joints[i].constraint.get());
                joints.erase(joints.begin() + long(i));
                jointsChanged = true;
                continue;
            }
            ++i;
        }
        // A look-up table kept while the list of bodies stands: a crowd of ragdolls holds
        // hundreds of bodies and joints, and a linear search per joint end made this step
        // quadratic.
        if (bodyIndexStale) {
            bodyIndex.clear();
            bodyIndex.reserve(bodies.size());
            for (size_t i = 0; i < bodies.size(); ++i)
                bodyIndex.emplace_back(bodies[i].object.get(), i);
            std::sort(bodyIndex.begin(), bodyIndex.end());
            bodyIndexStale = false;
        }
        auto find = [this](const GameObject* o) -> Body* {
            auto it = std::lower_bound(
                bodyIndex.begin(), bodyIndex.end(), o,
                [](const auto& e, const GameObject* key) { return e.first < key; });
            return it == bodyIndex.end() || it->first != o ? nullptr : &bodies[it->second];
        };
        for (Joint& j : joints) {
            CharacterJoint& cj = *j.joint.get();
            Body* own = find(&cj.gameObject());
            Rigidbody* other = cj.connectedBody.get();
            Body* otherBody =
                other && other->isActiveAndEnabled() ? find(&other->gameObject()) : nullptr;
            bool usable = own && own->config.hasBody &&
                          (!other || (otherBody && otherBody != own && otherBody->config.hasBody));
            if (!usable) {
                jointsChanged = jointsChanged || j.constraint;
                if (j.inWorld) world.removeConstraint(j.constraint.get());
                j.inWorld = j.dormant = false;
                j.constraint.reset();
                continue;
            }
            JointConfig jc;
            jc.ownSerial = own->serial;
            jc.otherSerial = otherBody ? otherBody->serial : 0;
            jc.anchor = cj.anchor;
            jc.axis = cj.axis;
            jc.swingAxis = cj.swingAxis;
            jc.ownCenter = own->config.center;
            jc.otherCenter = otherBody ? otherBody->config.center : Vec3{};
            jc.scale = cj.transform().lossyScale();
            jc.low =
                std::clamp(std::min(cj.lowTwistLimit, cj.highTwistLimit), -kMaxTwist, kMaxTwist);
            jc.high =
                std::clamp(std::max(cj.lowTwistLimit, cj.highTwistLimit), -kMaxTwist, kMaxTwist);
            jc.swing1 = std::clamp(std::fabs(cj.swing1Limit), 0.0f, kMaxSwing1);
            jc.swing2 = std::clamp(std::fabs(cj.swing2Limit), 0.0f, kMaxTwist);
            bool collisionsOff = !cj.enableCollision;
            if (j.constraint && jc == j.config && collisionsOff == j.collisionsOff &&
                (j.inWorld || j.dormant || bodiesChanged))
                continue;
            if (j.inWorld) world.removeConstraint(j.constraint.get());
            j.inWorld = j.dormant = false;
            jointsChanged = true;
            if (!j.constraint || !(jc == j.config)) {
                j.constraint =
                    MakeConstraint(jc, *own->body, otherBody ? otherBody->body.get() : nullptr);
                j.config = jc;
            }
            j.own = own->body.get();
            j.collisionsOff = collisionsOff;
            AddJoint(j);
        }
        // Small fast loose parts (a bat's head, a blade) sweep instead of tunnelling. Jointed
        // bones do not: a sweep stops a bone at the neighbour it hangs on and tears the joint,
        // and the floor is a half-space nothing passes through. Only a change of bodies or
        // joints can change this.
        jointedSerials.clear();
        if (jointsChanged) {
            for (const Joint& j : joints)
                if (j.constraint) {
                    jointedSerials.push_back(j.config.ownSerial);
                    jointedSerials.push_back(j.config.otherSerial);
                }
            std::sort(jointedSerials.begin(), jointedSerials.end());
        }
        for (Body& b : bodies) {
            if (!jointsChanged) break;
            const BodyConfig& c = b.config;
            bool jointed =
                std::binary_search(jointedSerials.begin(), jointedSerials.end(), b.serial);
            float smallest =
                c.kind == BodyConfig::Box ? std::min({c.dims.x, c.dims.y, c.dims.z}) : c.dims.x * 2;
            bool sweep = c.hasBody && !c.kinematic && !c.frozen && !jointed;
            b.body->setCcdMotionThreshold(sweep ? smallest * 0.5f : 0);
            b.body->setCcdSweptSphereRadius(sweep ? smallest * 0.4f : 0);
            // A bone lying in a heap of ragdolls takes small turning kicks from the contacts
            // around it; a forearm that light passes Bullet's 1 rad/s now and then, which
            // keeps the whole heap awake and solved every step long after it lies still.
            b.body->setSleepingThresholds(kSleepSpeed, jointed ? kBoneSleepTurn : kSleepTurn);
        }
        // After a rebuild the joints go back in their original order.
        if (bodiesChanged)
            for (Joint& j : joints)
                if (j.constraint && !j.inWorld && !j.dormant) AddJoint(j);
    }

    // Into the world, unless neither body can move: such a joint would hold nothing, and its
    // bodies change only by a rebuild, which takes every joint out and back in.
    void AddJoint(Joint& j) {
        btGeneric6DofSpring2Constraint& c = *j.constraint;
        if (!CanMove(c.getRigidBodyA()) && !CanMove(c.getRigidBodyB())) {
            j.dormant = true;
            return;
        }
        world.addConstraint(&c, j.collisionsOff);
        j.inWorld = true;
    }

    // Frame A on the joint's own body, frame B on the parent (or the world), both at the
    // anchor with x along the twist axis and y along the swing axis.
    static std::unique_ptr<btGeneric6DofSpring2Constraint> MakeConstraint(const JointConfig& jc,
                                                                          btRigidBody& own,
                                                                          btRigidBody* other) {
        btVector3 x = ToBt(jc.axis);
        if (x.length2() < 1e-8f) x = btVector3(1, 0, 0);
        x.normalize();
        btVector3 y = ToBt(jc.swingAxis);
        y -= x * x.dot(y);
        if (y.length2() < 1e-8f) {
            btVector3 unused;
            btPlaneSpace1(x, y, unused);
        }
        y.normalize();
        btVector3 z = x.cross(y);
        btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
        btTransform frameOwn(basis, ToBt(jc.anchor.Scaled(jc.scale) - jc.ownCenter));
        btTransform world = own.getWorldTransform() * frameOwn;
        btRigidBody& parent = other ? *other : btTypedConstraint::getFixedBody();
        btTransform frameParent = other ? other->getWorldTransform().inverse() * world : world;
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(own, parent, frameOwn,
                                                                  frameParent, RO_XYZ);
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        c->setAngularLowerLimit(btVector3(jc.low, -jc.swing1, -jc.swing2) * kDegToRad);
        c->setAngularUpperLimit(btVector3(jc.high, jc.swing1, jc.swing2) * kDegToRad);
        for (int axis = 0; axis < 3; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        return c;
    }

    // The joint's angles are read in x-y-z order, whose middle (swing) angle has no sound
    // reading at +-90 degrees: there the solver's joint axes come from the cross product of two
    // parallel vectors, and normalising that zero vector turns the axes, and through them
    // every body of the skeleton, into NaN. Limits keep a simulated joint far below 90, but an
    // animation drives frozen bones into any pose (an elbow bent square is exactly 90). So a
    // joint is handed to the solver only when one of its bodies can move at all, and never in
    // a step that starts in that degenerate pose; it takes part again from the next sound pose.
    static bool CanMove(const btRigidBody& body) {
        return body.getInvMass() > 0 &&
               !(body.getLinearFactor().isZero() && body.getAngularFactor().isZero());
    }
    void GuardJoints() {
        constexpr float kDegenerateSwing = 88.0f * kDegToRad;
        for (Joint& j : joints) {
            if (!j.inWorld) continue;
            btGeneric6DofSpring2Constraint& c = *j.constraint;
            bool usable = CanMove(c.getRigidBodyA()) || CanMove(c.getRigidBodyB());
            if (usable) {
                c.calculateTransforms();
                float swing = float(c.getAngle(1));
                usable = std::isfinite(swing) && std::fabs(swing) < kDegenerateSwing;
            }
            c.setEnabled(usable);
        }
    }

    // A stretched joint snaps its own body back onto the anchor on the parent.
    void Project() {
        for (Joint& j : joints) {
            if (!j.inWorld || !j.own) continue;
            CharacterJoint& cj = *j.joint.get();
            if (!cj.enableProjection || j.own->isStaticOrKinematicObject()) continue;
            btGeneric6DofSpring2Constraint& c = *j.constraint;
            btVector3 onOwn = j.own->getWorldTransform() * c.getFrameOffsetA().getOrigin();
            btVector3 onParent =
                c.getRigidBodyB().getWorldTransform() * c.getFrameOffsetB().getOrigin();
            btVector3 gap = onParent - onOwn;
            if (gap.length() <= std::max(0.0f, cj.projectionDistance)) continue;
            btTransform t = j.own->getWorldTransform();
            t.setOrigin(t.getOrigin() + gap);
            j.own->setWorldTransform(t);
            j.own->setInterpolationWorldTransform(t);
        }
    }

    // Bullet's poses and velocities back into the objects, parents before children.
    void PullState() {
        // Frozen bones are only read back (Bullet holds them still); the moving bodies are
        // written parents first, in a stable order of depth.
        pullOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            const BodyConfig& c = b.config;
            if (!c.hasBody || c.kinematic) continue;
            if (c.frozen) {
                const btRigidBody& body = *b.body;
                b.rb->sleeping_ = !body.isActive();
                b.rb->velocity_ = FromBt(body.getLinearVelocity());
                b.rb->angularVelocity_ = FromBt(body.getAngularVelocity()) * kRadToDeg;
                continue;
            }
            pullOrder.push_back({b.parts.depth, i});
        }
        // By depth, then by place in the list: the order a stable sort by depth gives,
        // without the buffer a stable sort allocates.
        std::sort(pullOrder.begin(), pullOrder.end());
        for (auto [depth, i] : pullOrder) {
            Body& b = bodies[i];
            btRigidBody& body = *b.body;
            Rigidbody& rb = *b.rb;
            rb.sleeping_ = !body.isActive();
            rb.velocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity_ = FromBt(body.getAngularVelocity()) * kRadToDeg;
            bool frozen = body.getLinearFactor().isZero() && body.getAngularFactor().isZero();
            if (rb.sleeping_ || frozen) continue;
            const btTransform& t = body.getWorldTransform();
            Quat r = FromBt(t.getRotation());
            Transform& tr = b.object->transform();
            tr.SetRotation(r);
            tr.SetPosition(FromBt(t.getOrigin()) - r.Rotate(b.config.center));
        }
        for (Body& b : bodies) b.version = b.object->transform().version();
    }
};

// The Bullet world is made when the first body, joint or floor needs it: most scenes have no
// 3D bodies and then pay nothing for it, neither per step nor on unload.
Physics3DWorld::Physics3DWorld(Engine& engine) : engine_(engine) {}

Physics3DWorld::~Physics3DWorld() = default;

Physics3DWorld::Impl& Physics3DWorld::Made() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    return *impl_;
}

void Physics3DWorld::TouchObject(GameObject& object) {
    if (object.isPrototype()) return;
    Made();
    if (impl_->Find(&object)) return;
    Impl::Body b;
    b.object.Reset(&object);
    b.serial = impl_->nextSerial++;
    impl_->bodies.push_back(std::move(b));
    impl_->bodyIndexStale = true;
    // The step's scratch lists grow here, as the body joins, rather than in a later step.
    impl_->bodyIndex.reserve(impl_->bodies.size());
    impl_->pullOrder.reserve(impl_->bodies.size());
}

void Physics3DWorld::TouchJoint(CharacterJoint& joint) {
    Made();
    for (auto& j : impl_->joints)
        if (j.joint.get() == &joint) return;
    Impl::Joint j;
    j.joint.Reset(&joint);
    impl_->joints.push_back(std::move(j));
    impl_->jointedSerials.reserve(2 * impl_->joints.size());
}

void Physics3DWorld::TouchFloor(Floor3D& floor) {
    Made();
    for (auto& f : impl_->floors)
        if (f.get() == &floor) return;
    impl_->floors.emplace_back(&floor);
}

int Physics3DWorld::bodyCount() const {
    int n = 0;
    if (!impl_) return n;
    for (auto& b : impl_->bodies) n += b.built ? 1 : 0;
    return n;
}

int Physics3DWorld::jointCount() const {
    int n = 0;
    if (!impl_) return n;
    for (auto& j : impl_->joints) n += j.inWorld ? 1 : 0;
    return n;
}

void Physics3DWorld::OnFixedStep(float dt) {
    // The floor: the first active Floor3D, else the deployment setting, else the default.
    floorY_ = engine_.settings().GetFloat(kFloorSetting, kDefaultFloorY);
    if (!impl_) return;  // nothing 3D in the scene: nothing to step
    Impl& w = *impl_;
    std::erase_if(w.floors, [](const Ref<Floor3D>& f) { return !f || f->isDestroyed(); });
    for (auto& f : w.floors)
        if (f->isActiveAndEnabled()) {
            floorY_ = f->transform().position().y;
            break;
        }
    if (floorY_ != w.builtFloorY) {
        w.floor->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, floorY_, 0)));
        w.world.updateSingleAabb(w.floor.get());
        w.builtFloorY = floorY_;
    }

    bool changed = w.SyncBodies();
    w.PushState(dt);
    w.SyncJoints(changed);
    w.GuardJoints();
    // One step of exactly dt: the engine already runs a fixed step.
    w.world.stepSimulation(dt, 0);
    w.Project();
    w.PullState();
}

void Physics3DWorld::OnSceneUnloaded() {
    if (!impl_) return;
    // Objects kept across loads come back into a fresh world at the next step; with none
    // kept, the next world is made only when a body needs it.
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<CharacterJoint>> joints;
    std::vector<Ref<Floor3D>> floors = impl_->floors;
    for (auto& b : impl_->bodies) objects.push_back(b.object);
    for (auto& j : impl_->joints) joints.push_back(j.joint);
    impl_.reset();
    for (auto& o : objects)
        if (o) TouchObject(*o);
    for (auto& j : joints)
        if (j) TouchJoint(*j);
    for (auto& f : floors)
        if (f) TouchFloor(*f);
}

void RegisterPhysics3DComponents(ComponentRegistry& registry) {
    registry.Add<Rigidbody>("Rigidbody");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CharacterJoint>("CharacterJoint");
    registry.Add<Floor3D>("Floor3D");
}

void InstallPhysics3D(Engine& engine) {
    if (!engine.GetSystem<Physics3DWorld>())
        engine.AddSystem(std::make_unique<Physics3DWorld>(engine));
}

}  // namespace pelmora
