// 2D physics on Box2D 2.4: the world system, the body / collider / joint components and the
// contact dispatch. See physics2d.h for the order of one step.
#include "platform/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/json_numbers.h"
#include "platform/platform_components.h"
#include "platform/registry.h"

// Box2D 2.4 still names b2Controller a friend of b2World but has none of its own; this one
// gives the 2D world the b2World's block allocator, which it stocks with contacts ahead.
class b2Controller {
  public:
    static b2BlockAllocator& Blocks(b2World& world) { return world.m_blockAllocator; }
};

namespace pelmora {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kBulletSpeed = 5;  // units/s
// Contacts stocked per enabled collider. Box2D carves its contacts from 16 KB chunks taken
// from the heap when a level's contacts pass their highest count so far (a crowd piling up,
// dominoes falling); the busiest levels reach about 15 per collider.
constexpr int kContactsPerCollider = 16;
constexpr int kContactsPerChunk = 64;  // 16 KB chunks of 256-byte blocks

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}
b2Body* B(void* p) {
    return static_cast<b2Body*>(p);
}
b2Fixture* F(void* p) {
    return static_cast<b2Fixture*>(p);
}
b2Joint* J(void* p) {
    return static_cast<b2Joint*>(p);
}
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

/// The z angle of a rotation, radians. Pure z rotations (the usual 2D case) skip the Euler
/// decomposition.
float Angle2D(const Quat& q) {
    if (q.x == 0.0f && q.y == 0.0f) return 2.0f * std::atan2(q.z, q.w);
    return q.EulerAngles().z * kDegToRad;
}

/// `q` (with yaw or pitch) with its z angle replaced by `radians`, keeping the others.
[[gnu::noinline]] Quat WithAngle2DTilted(const Quat& q, float radians) {
    Vec3 e = q.EulerAngles();
    return Quat::Euler(e.x, e.y, radians * kRadToDeg);
}

/// `q` with its z angle replaced by `radians`, keeping any yaw or pitch. The pure z rotation
/// of the write-back of every moving body is done in line.
inline Quat WithAngle2D(const Quat& q, float radians) {
    if (q.x == 0.0f && q.y == 0.0f) {
        float h = radians * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    return WithAngle2DTilted(q, radians);
}

Vec2 Rotate(Vec2 v, float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float Cross2(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float SignedArea(const Vec2* p, size_t n) {
    float a = 0;
    for (size_t i = 0; i < n; ++i) a += Cross2(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

bool IsConvex(const std::vector<Vec2>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        float c =
            Cross2(p[(i + 1) % p.size()] - p[i], p[(i + 2) % p.size()] - p[(i + 1) % p.size()]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

using Triangle = std::array<Vec2, 3>;

/// Splits a simple polygon into triangles (ear clipping), written into `out`. `p` holds the
/// outline while it is clipped; both are the caller's, kept between calls.
void Triangulate(const std::vector<Vec2>& outline, std::vector<Vec2>& p,
                 std::vector<Triangle>& out) {
    out.clear();
    p.assign(outline.begin(), outline.end());
    if (SignedArea(p.data(), p.size()) < 0) std::reverse(p.begin(), p.end());
    auto inside = [](Vec2 a, Vec2 b, Vec2 c, Vec2 q) {
        return Cross2(b - a, q - a) >= 0 && Cross2(c - b, q - b) >= 0 && Cross2(a - c, q - c) >= 0;
    };
    size_t guard = 0;
    while (p.size() > 3 && guard++ < 1000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            if (Cross2(b - a, c - b) <= 0) continue;
            bool ear = true;
            for (size_t k = 0; k < p.size() && ear; ++k) {
                Vec2 q = p[k];
                if (q == a || q == b || q == c) continue;
                if (inside(a, b, c, q)) ear = false;
            }
            if (!ear) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // not a simple polygon: keep what was clipped
    }
    if (p.size() == 3) out.push_back({p[0], p[1], p[2]});
}

/// A polygon Box2D accepts: 3 to 8 points, no two closer than the weld distance, some area.
bool UsablePolygon(const Vec2* p, size_t n) {
    if (n < 3 || n > size_t(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 1; k < n; ++k)
            if (Distance(p[i], p[k]) < 0.5f * b2_linearSlop) return false;
    return std::fabs(SignedArea(p, n)) > 1e-6f;
}

using PairKey = std::pair<Collider2D*, Collider2D*>;
PairKey MakeKey(Collider2D* a, Collider2D* b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

/// Touching contacts of `body` between the fixtures of colliders `a` and `b`.
int TouchingBetween(b2Body* body, const Collider2D* a, const Collider2D* b) {
    int n = 0;
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* k = ce->contact;
        if (!k->IsTouching()) continue;
        Collider2D* x = ColliderOf(k->GetFixtureA());
        Collider2D* y = ColliderOf(k->GetFixtureB());
        if ((x == a && y == b) || (x == b && y == a)) ++n;
    }
    return n;
}

b2BodyType BodyType(RigidbodyType2D t) {
    return t == RigidbodyType2D::Dynamic     ? b2_dynamicBody
           : t == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                             : b2_staticBody;
}

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

// ---- the world's state -------------------------------------------------------------------

struct Physics2DWorld::Impl : public b2ContactListener, public b2DestructionListener {
    explicit Impl(Engine& e) : engine(e) {
        MakeWorld();
        // Contact events of a busy step fit without growing the lists mid-level.
        events.reserve(64);
        dispatching.reserve(64);
        collision.contacts.reserve(b2_maxManifoldPoints);
    }
    ~Impl() override { world.reset(); }

    struct Event {
        Ref<Collider2D> a, b;
        bool trigger = false;
        Vec2 relativeVelocity;  // velocity of b minus a
        Vec2 normal;            // from a towards b
        Vec2 points[b2_maxManifoldPoints];
        int pointCount = 0;
    };

    Engine& engine;
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;  // the fixed end of joints without a connected body
    Vec2 gravity{0, -9.81f};

    std::vector<Rigidbody2D*> bodies;  // registered bodies (OnEnable .. OnDestroy)
    // Bodies that may be awake: every body awake after the last step, and every one woken since
    // (by a component, by the world, or by Box2D when a contact or joint of it went). The passes
    // before and after a step visit these instead of every body; sleeping ones are not looked at.
    std::vector<Rigidbody2D*> awake;
    std::vector<Rigidbody2D*> candidates;  // scratch: the bodies looked at after a step
    std::vector<Collider2D*> colliders;    // enabled colliders
    std::vector<Collider2D*> triggers;     // enabled trigger colliders, in the order of `colliders`
    std::vector<Rigidbody2D*> followers;   // kinematic bodies led by their transform
    std::vector<Rigidbody2D*> movers;      // bodies with a MovePosition target
    std::vector<Joint2D*> joints;          // enabled joints
    std::vector<AreaEffector2D*> effectors;
    std::vector<Rigidbody2D*> pendingBodies;
    std::vector<Collider2D*> pendingColliders;
    std::vector<Joint2D*> pendingJoints;
    // Bodies whose colliders changed, for the mass pass of Flush; sorted, each once.
    std::vector<Rigidbody2D*> massDirty;

    // Transforms of registered bodies and colliders that changed since the last step; the
    // transform -> body pass visits only these.
    TransformChanges changes;
    std::vector<PairKey> manualTouching;  // trigger overlaps Box2D does not report, sorted
    std::vector<Event> events;
    // Scratch lists kept between steps, so that a step allocates nothing once warmed up.
    std::vector<Event> dispatching;
    std::vector<Rigidbody2D*> moved;  // bodies under a parent that moved in the step
    std::vector<std::tuple<int, size_t, Rigidbody2D*>> depths;  // (depth, place in moved, body)
    std::vector<Rigidbody2D*> changedBodies;
    std::vector<Collider2D*> changedColliders;
    std::vector<PairKey> overlapsNow;
    std::vector<b2Fixture*> queryHits;
    std::vector<Ref<Component>> receivers;
    std::vector<Collider2D*> effectorColliders;
    std::vector<b2Body*> pushed;
    std::vector<Joint2D*> jointsWaiting;
    Collision2D collision;
    int delivering = 0;
    // Scratch of BuildFixtures and ReattachSubtree, which never run inside each other.
    ColliderShapeList2D shapes;
    std::vector<Vec2> placed;    // a polygon's points in its body's frame
    std::vector<Vec2> clipping;  // the outline being split into triangles
    std::vector<Triangle> triangles;
    std::vector<Collider2D*> subtree;
    int contactRoom = 0;  // contacts the world's block allocator has room for
    std::vector<void*> stocking;

    /// Gives the world's block allocator room for `contacts` contacts now, while a collider
    /// joins, so that no step carves a chunk from the heap until a level passes that many.
    void StockContacts(int contacts) {
        if (contacts <= contactRoom) return;
        contactRoom = (contacts + kContactsPerChunk - 1) / kContactsPerChunk * kContactsPerChunk;
        // Every kind of contact is a b2Contact with no fields of its own, so all share its
        // block size.
        b2BlockAllocator& blocks = b2Controller::Blocks(*world);
        stocking.resize(size_t(contactRoom));
        for (void*& block : stocking) block = blocks.Allocate(int(sizeof(b2Contact)));
        for (auto it = stocking.rbegin(); it != stocking.rend(); ++it)
            blocks.Free(*it, int(sizeof(b2Contact)));
        stocking.clear();
    }

    /// Room for what a collider adds once its shapes are built: its fixtures and its place on
    /// its body's list. Made when the collider joins the world, in the frame that adds or
    /// enables it; the step that builds it may come a frame later.
    void MakeRoomFor(Collider2D* c) {
        c->WriteShapes(shapes);
        // At least a capsule's three pieces, so that a resize that splits the shape fits too.
        size_t fixtures = 3;
        for (const ColliderShape2D& s : shapes) {
            const size_t n = s.points.size();
            if (s.kind == ColliderShape2D::Circle) fixtures += 1;
            if (s.kind == ColliderShape2D::Polygon) fixtures += n > 3 ? n - 2 : 1;
            if (s.kind == ColliderShape2D::Edge) fixtures += n > 1 ? n - 1 : 0;
        }
        if (c->fixtures_.capacity() < fixtures) c->fixtures_.reserve(fixtures);
        if (Rigidbody2D* rb = c->gameObject().GetComponentInParent<Rigidbody2D>())
            RoomForOneMore(rb->colliders_);
        if (changedColliders.capacity() < colliders.size())
            changedColliders.reserve(colliders.capacity());
        StockContacts(int(colliders.size()) * kContactsPerCollider);
    }
    /// Room for a joining body: the colliders under it on its list, and the body on the lists
    /// of one step (those that moved, changed or were pushed).
    void MakeRoomFor(Rigidbody2D* rb) {
        subtree.clear();
        rb->gameObject().AppendComponentsInChildren(subtree);
        if (rb->colliders_.capacity() < subtree.size()) rb->colliders_.reserve(subtree.size());
        if (moved.capacity() < bodies.size()) {
            moved.reserve(bodies.capacity());
            depths.reserve(bodies.capacity());
            changedBodies.reserve(bodies.capacity());
            pushed.reserve(bodies.capacity());
        }
    }
    template <class T>
    static void RoomForOneMore(std::vector<T>& v) {
        if (v.size() == v.capacity()) v.reserve(std::max<size_t>(4, 2 * v.capacity()));
    }

    void MarkMass(Rigidbody2D* rb) {
        auto at = std::lower_bound(massDirty.begin(), massDirty.end(), rb);
        if (at == massDirty.end() || *at != rb) massDirty.insert(at, rb);
    }

    /// Takes `x` out of a list whose members keep their place in `index_`.
    template <class T>
    static void EraseIndexed(std::vector<T*>& v, T* x) {
        int i = x->index_;
        if (i < 0 || i >= int(v.size()) || v[size_t(i)] != x) {
            EraseValue(v, x);
        } else {
            v.erase(v.begin() + i);
            for (size_t k = size_t(i); k < v.size(); ++k) v[k]->index_ = int(k);
        }
        x->index_ = -1;
    }

    /// Puts a list of indexed members back in the order of their list.
    template <class T>
    static void SortByIndex(std::vector<T*>& v) {
        for (size_t i = 1; i < v.size(); ++i)
            if (v[i]->index_ < v[i - 1]->index_) {
                std::sort(v.begin(), v.end(), [](T* a, T* b) { return a->index_ < b->index_; });
                return;
            }
    }
    std::map<std::string, std::shared_ptr<PhysicsMaterial2D>, std::less<>> materials;
    float dt = 0.02f;

    void MakeWorld() {
        world = std::make_unique<b2World>(ToB2(gravity));
        contactRoom = 0;
        world->SetContactListener(this);
        world->SetDestructionListener(this);
        b2BodyDef def;
        ground = world->CreateBody(&def);
    }

    // -- Box2D callbacks: record only; nothing is changed in here.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || a == b) return;
        // A collision begins with the first touching fixture pair of the two colliders (a
        // polygon split into triangles or a capsule has several). Box2D marks this contact
        // touching before it calls here, so it counts itself; the static side of the pair may
        // hold a contact with every body standing on it, so the other side's list is walked.
        b2Body* side = fa->GetBody()->GetType() == b2_staticBody ? fb->GetBody() : fa->GetBody();
        if (TouchingBetween(side, a, b) != 1) return;
        Event& ev = events.emplace_back();
        ev.a.Reset(a);
        ev.b.Reset(b);
        ev.trigger = fa->IsSensor() || fb->IsSensor();
        if (!ev.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            int n = contact->GetManifold()->pointCount;
            ev.normal = FromB2(wm.normal);
            b2Vec2 at = n > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
            for (int i = 0; i < n; ++i) ev.points[i] = FromB2(wm.points[i]);
            ev.pointCount = n;
            b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
            b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
            ev.relativeVelocity = FromB2(vb - va);
        }
    }
    void EndContact(b2Contact* contact) override {
        // Box2D wakes both sides of a touching contact that goes (also when it is destroyed
        // with a fixture or a body, outside the step), after this call.
        Woken(contact->GetFixtureA()->GetBody());
        Woken(contact->GetFixtureB()->GetBody());
    }
    void SayGoodbye(b2Joint* joint) override {
        // The joint died with one of its bodies (which wakes the other); it is made again once
        // both exist.
        Woken(joint->GetBodyA());
        Woken(joint->GetBodyB());
        auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer);
        if (!j) return;
        j->joint_ = nullptr;
        MarkJoint(j);
    }
    void SayGoodbye(b2Fixture* fixture) override {
        auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (c) EraseValue(c->fixtures_, static_cast<void*>(fixture));
    }

    /// Takes `rb` off the body list; the ones after it move up.
    void UnregisterBody(Rigidbody2D* rb) {
        auto it = std::find(bodies.begin(), bodies.end(), rb);
        if (it != bodies.end()) {
            size_t i = size_t(it - bodies.begin());
            bodies.erase(it);
            for (size_t k = i; k < bodies.size(); ++k) bodies[k]->index_ = int(k);
        }
        rb->index_ = -1;
    }

    /// Puts `rb` on the list of bodies that may be awake.
    void ListAwake(Rigidbody2D* rb) {
        if (rb->awakeListed_) return;
        rb->awakeListed_ = true;
        awake.push_back(rb);
    }
    /// `body` is (or is about to be) woken: its component is listed.
    void Woken(b2Body* body) {
        auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (rb && body->GetType() != b2_staticBody) ListAwake(rb);
    }
    static void Pull(Rigidbody2D* rb) {
        if (rb->body_) rb->Pull();
    }
    /// The body's pose and velocities as the getters give them.
    static void Mirror(Rigidbody2D* rb, const b2Body* body) {
        rb->livePos_ = FromB2(body->GetPosition());
        rb->liveAngle_ = body->GetAngle();
        rb->liveVelocity_ = FromB2(body->GetLinearVelocity());
        rb->liveAngularVelocity_ = body->GetAngularVelocity() * kRadToDeg;
    }

    // -- pending work
    void MarkBody(Rigidbody2D* rb) {
        if (std::find(pendingBodies.begin(), pendingBodies.end(), rb) == pendingBodies.end())
            pendingBodies.push_back(rb);
    }
    void MarkCollider(Collider2D* c) {
        if (c->pending_) return;
        c->pending_ = true;
        pendingColliders.push_back(c);
    }
    void MarkJoint(Joint2D* j) {
        if (j->pending_) return;
        j->pending_ = true;
        pendingJoints.push_back(j);
    }
    /// Every enabled collider in the subtree of `o` looks for its body again.
    void ReattachSubtree(GameObject& o) {
        subtree.clear();
        o.AppendComponentsInChildren(subtree);
        for (Collider2D* c : subtree)
            if (c->world_) MarkCollider(c);
    }

    void DestroyFixtures(Collider2D* c) {
        if (c->ownBody_) {
            world->DestroyBody(B(c->ownBody_));  // takes its fixtures along
            c->ownBody_ = nullptr;
        } else {
            // Destroying a fixture calls no destruction listener, so the list stays as it is.
            for (void* f : c->fixtures_) F(f)->GetBody()->DestroyFixture(F(f));
            if (c->attached_) MarkMass(c->attached_);
        }
        c->fixtures_.clear();
        if (c->attached_) {
            EraseValue(c->attached_->colliders_, c);
            if (&c->attached_->gameObject() == &c->gameObject()) --c->attached_->ownColliders_;
        }
        c->attached_ = nullptr;
        DropPairs(c);
    }
    void DropPairs(Collider2D* c) {
        // Box2D's own contacts go with the fixtures; only the overlaps found here are listed.
        manualTouching.erase(
            std::remove_if(manualTouching.begin(), manualTouching.end(),
                           [c](const PairKey& k) { return k.first == c || k.second == c; }),
            manualTouching.end());
    }
    /// Keeps `c` on the trigger list exactly while it is an enabled trigger.
    void ListTrigger(Collider2D* c) {
        EraseValue(triggers, c);
        if (!c->world_ || !c->isTrigger_ || c->index_ < 0) return;
        triggers.insert(std::lower_bound(triggers.begin(), triggers.end(), c,
                                         [](const Collider2D* x, const Collider2D* y) {
                                             return x->index_ < y->index_;
                                         }),
                        c);
    }

    void DestroyBody(Rigidbody2D* rb) {
        if (!rb->body_) return;
        // Nothing below changes the body's collider list (the fixtures go with the body).
        for (Collider2D* c : rb->colliders_) {
            c->fixtures_.clear();
            c->attached_ = nullptr;
            DropPairs(c);
            if (c->world_ && !c->isDestroyed()) MarkCollider(c);
        }
        rb->colliders_.clear();
        rb->ownColliders_ = 0;
        world->DestroyBody(B(rb->body_));
        rb->body_ = nullptr;
        if (rb->awakeListed_) EraseValue(awake, rb);
        rb->awakeListed_ = false;
        EraseValue(massDirty, rb);
    }

    // -- building
    void CreateBody(Rigidbody2D* rb) {
        Transform& t = rb->transform();
        b2BodyDef def;
        Vec2 pos = t.position().xy();
        float angle = Angle2D(t.rotation());
        def.position = ToB2(pos);
        def.angle = angle;
        def.type = BodyType(rb->bodyType_);
        def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
        rb->body_ = world->CreateBody(&def);
        rb->syncedPos_ = pos;
        rb->syncedAngle_ = angle;
        rb->syncedVersion_ = t.version();
        Vec3 s = t.lossyScale();
        rb->syncedScale_ = {s.x, s.y};
        rb->frozenPos_ = pos;
        b2Body* body = B(rb->body_);
        body->SetLinearVelocity(ToB2(rb->velocity_));
        body->SetAngularVelocity(rb->angularVelocity_ * kDegToRad);
        rb->Apply();  // after the velocities: a frozen rotation drops the spin
        body->SetEnabled(rb->simulated_ && rb->isActiveAndEnabled());
        rb->Pull();
    }

    /// The pose of `c`'s object in the frame of the body it joins, and its scale.
    void RelativePose(Collider2D* c, Rigidbody2D* rb, Vec2& pos, float& angle, Vec2& scale) {
        Transform& t = c->transform();
        Vec3 s = t.lossyScale();
        scale = {s.x, s.y};
        if (!rb || &rb->gameObject() == &c->gameObject()) {
            pos = {0, 0};
            angle = 0;
            return;
        }
        Transform& bt = rb->transform();
        float ba = Angle2D(bt.rotation());
        pos = Rotate(t.position().xy() - bt.position().xy(), -ba);
        angle = Angle2D(t.rotation()) - ba;
    }

    void BuildFixtures(Collider2D* c) {
        Rigidbody2D* rb = c->gameObject().GetComponentInParent<Rigidbody2D>();
        if (rb && (!rb->body_ || rb->world_ != c->world_)) rb = nullptr;
        b2Body* body;
        if (rb) {
            body = B(rb->body_);
            c->attached_ = rb;
            rb->colliders_.push_back(c);
            if (&rb->gameObject() == &c->gameObject()) ++rb->ownColliders_;
            MarkMass(rb);
        } else {
            Transform& t = c->transform();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(t.position().xy());
            def.angle = Angle2D(t.rotation());
            body = world->CreateBody(&def);
            c->ownBody_ = body;
        }
        c->syncedVersion_ = c->transform().version();
        RelativePose(c, rb, c->relPos_, c->relAngle_, c->relScale_);
        if (!c->material_ && !c->materialName_.empty())
            c->material_ = LoadMaterial(c->materialName_);

        b2FixtureDef fd;
        fd.density = c->density_;
        fd.friction = c->material_ ? c->material_->friction : 0.4f;
        fd.restitution = c->material_ ? c->material_->bounciness : 0.0f;
        fd.isSensor = c->isTrigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        auto place = [&](Vec2 p) {
            return c->relPos_ + Rotate({p.x * c->relScale_.x, p.y * c->relScale_.y}, c->relAngle_);
        };
        auto add = [&](const b2Shape& shape) {
            fd.shape = &shape;
            c->fixtures_.push_back(body->CreateFixture(&fd));
        };
        auto addPolygon = [&](const Vec2* pts, size_t n) {
            if (!UsablePolygon(pts, n)) return;
            b2Vec2 v[b2_maxPolygonVertices];
            for (size_t i = 0; i < n; ++i) v[i] = ToB2(pts[i]);
            b2PolygonShape shape;
            shape.Set(v, int(n));
            add(shape);
        };
        c->WriteShapes(shapes);
        for (const ColliderShape2D& s : shapes) {
            switch (s.kind) {
                case ColliderShape2D::Circle: {
                    float k = std::max(std::fabs(c->relScale_.x), std::fabs(c->relScale_.y));
                    if (s.radius * k <= 0) break;
                    b2CircleShape shape;
                    shape.m_p = ToB2(place(s.center));
                    shape.m_radius = s.radius * k;
                    add(shape);
                    break;
                }
                case ColliderShape2D::Polygon: {
                    std::vector<Vec2>& pts = placed;
                    pts.clear();
                    for (Vec2 p : s.points) pts.push_back(place(p));
                    if (pts.size() <= size_t(b2_maxPolygonVertices) && IsConvex(pts)) {
                        addPolygon(pts.data(), pts.size());
                    } else {
                        Triangulate(pts, clipping, triangles);
                        for (const Triangle& tri : triangles) addPolygon(tri.data(), tri.size());
                    }
                    break;
                }
                case ColliderShape2D::Edge:
                    for (size_t i = 0; i + 1 < s.points.size(); ++i) {
                        Vec2 a = place(s.points[i]), b = place(s.points[i + 1]);
                        if (Distance(a, b) < b2_linearSlop) continue;
                        b2EdgeShape shape;
                        shape.SetTwoSided(ToB2(a), ToB2(b));
                        add(shape);
                    }
                    break;
            }
        }
        if (c->ownBody_) body->SetEnabled(true);
        // Box2D starts no contact with a sleeping body, so a shape that appears over a body at
        // rest (a blast area switched on, a trigger enabled) wakes what it overlaps.
        struct Waker : b2QueryCallback {
            Impl* impl = nullptr;
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
                impl->Woken(f->GetBody());
                return true;
            }
        } waker;
        waker.impl = this;
        for (void* p : c->fixtures_) {
            auto* f = static_cast<b2Fixture*>(p);
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            world->QueryAABB(&waker, box);
        }
    }

    void UpdateMass(Rigidbody2D* rb) {
        b2Body* body = B(rb->body_);
        body->ResetMassData();
        float minExtent = 1e9f;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
            b2Vec2 e = box.GetExtents();
            minExtent = std::min({minExtent, e.x, e.y});
        }
        rb->minExtent_ = minExtent;
        if (body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        body->GetMassData(&md);
        if (md.mass > 0) {
            md.I *= rb->mass_ / md.mass;
            md.mass = rb->mass_;
        } else {
            md.mass = rb->mass_;
        }
        body->SetMassData(&md);
    }

    void CreateJoint(Joint2D* j) {
        Rigidbody2D* own = j->gameObject().GetComponent<Rigidbody2D>();
        if (!own || !own->body_) return;
        Rigidbody2D* other = j->connectedBody.get();
        if (other && !other->body_) return;
        b2Body* a = B(own->body_);
        b2Body* b = other ? B(other->body_) : ground;
        Vec3 s = own->transform().lossyScale();
        b2Vec2 worldAnchor = a->GetWorldPoint(ToB2({j->anchor.x * s.x, j->anchor.y * s.y}));
        b2Vec2 worldConnected;
        if (j->autoConfigureConnectedAnchor) {
            worldConnected = worldAnchor;
            if (other) {
                Vec3 os = other->transform().lossyScale();
                b2Vec2 l = b->GetLocalPoint(worldAnchor);
                j->connectedAnchor = {os.x != 0 ? l.x / os.x : 0, os.y != 0 ? l.y / os.y : 0};
            } else {
                j->connectedAnchor = FromB2(worldAnchor);
            }
        } else if (other) {
            Vec3 os = other->transform().lossyScale();
            worldConnected =
                b->GetWorldPoint(ToB2({j->connectedAnchor.x * os.x, j->connectedAnchor.y * os.y}));
        } else {
            worldConnected = ToB2(j->connectedAnchor);
        }
        b2Joint* made = nullptr;
        switch (j->kind_) {
            case Joint2D::Kind::Hinge: {
                auto* h = static_cast<HingeJoint2D*>(j);
                b2RevoluteJointDef d;
                d.bodyA = b;
                d.bodyB = a;
                d.localAnchorA = b->GetLocalPoint(worldConnected);
                d.localAnchorB = a->GetLocalPoint(worldAnchor);
                d.referenceAngle = a->GetAngle() - b->GetAngle();
                d.enableLimit = h->useLimits;
                d.lowerAngle = std::min(h->lowerAngle, h->upperAngle) * kDegToRad;
                d.upperAngle = std::max(h->lowerAngle, h->upperAngle) * kDegToRad;
                d.enableMotor = h->useMotor;
                d.motorSpeed = h->motorSpeed * kDegToRad;
                d.maxMotorTorque = h->maxMotorTorque;
                d.collideConnected = j->enableCollision;
                d.userData.pointer = reinterpret_cast<uintptr_t>(j);
                made = world->CreateJoint(&d);
                break;
            }
            case Joint2D::Kind::Distance: {
                auto* dj = static_cast<DistanceJoint2D*>(j);
                if (dj->autoConfigureDistance)
                    dj->distance = b2Distance(worldAnchor, worldConnected);
                b2DistanceJointDef d;
                d.bodyA = b;
                d.bodyB = a;
                d.localAnchorA = b->GetLocalPoint(worldConnected);
                d.localAnchorB = a->GetLocalPoint(worldAnchor);
                d.length = std::max(dj->distance, b2_linearSlop);
                d.minLength = dj->maxDistanceOnly ? 0.0f : d.length;
                d.maxLength = d.length;
                d.collideConnected = j->enableCollision;
                d.userData.pointer = reinterpret_cast<uintptr_t>(j);
                made = world->CreateJoint(&d);
                break;
            }
            case Joint2D::Kind::Wheel: {
                auto* w = static_cast<WheelJoint2D*>(j);
                // The spring axis is fixed in the chassis; the wheel is the side that carries
                // a circle (the joint may sit on either).
                bool ownIsWheel = own->gameObject().GetComponent<CircleCollider2D>() != nullptr ||
                                  !other || !other->gameObject().GetComponent<CircleCollider2D>();
                b2Body* chassis = ownIsWheel ? b : a;
                b2Body* wheel = ownIsWheel ? a : b;
                b2Vec2 wheelAnchor = ownIsWheel ? worldAnchor : worldConnected;
                b2Vec2 chassisAnchor = ownIsWheel ? worldConnected : worldAnchor;
                b2WheelJointDef d;
                d.bodyA = chassis;
                d.bodyB = wheel;
                d.localAnchorA = chassis->GetLocalPoint(chassisAnchor);
                d.localAnchorB = wheel->GetLocalPoint(wheelAnchor);
                float ang = w->suspensionAngle * kDegToRad;
                d.localAxisA = chassis->GetLocalVector({std::cos(ang), std::sin(ang)});
                d.localAxisA.Normalize();
                d.enableMotor = w->useMotor;
                d.motorSpeed = w->motorSpeed * kDegToRad;
                d.maxMotorTorque = w->maxMotorTorque;
                b2LinearStiffness(d.stiffness, d.damping, w->suspensionFrequency,
                                  w->suspensionDamping, chassis, wheel);
                d.collideConnected = j->enableCollision;
                d.userData.pointer = reinterpret_cast<uintptr_t>(j);
                made = world->CreateJoint(&d);
                break;
            }
        }
        j->joint_ = made;
        a->SetAwake(true);
        b->SetAwake(true);
        Woken(a);
        Woken(b);
    }

    void DestroyJoint(Joint2D* j) {
        if (!j->joint_) return;
        b2Joint* joint = J(j->joint_);
        joint->GetBodyA()->SetAwake(true);
        joint->GetBodyB()->SetAwake(true);
        Woken(joint->GetBodyA());
        Woken(joint->GetBodyB());
        world->DestroyJoint(joint);
        j->joint_ = nullptr;
    }

    std::shared_ptr<PhysicsMaterial2D> LoadMaterial(const std::string& name) {
        auto it = materials.find(name);
        if (it != materials.end()) return it->second;
        std::string file = "physics/" + name + ".json";
        std::string error;
        auto doc = engine.content().Exists(file) ? engine.content().Json(file, &error) : nullptr;
        if (!doc) {
            engine.log().Error(file + ": physics material '" + name + "' " +
                               (error.empty() ? "does not exist" : error));
            // Said once: every rebuild of a collider that names it would say it again.
            materials[name] = nullptr;
            return nullptr;
        }
        auto m = std::make_shared<PhysicsMaterial2D>();
        m->name = name;
        auto read = [&](const char* field, float& out) {
            if (!doc->contains(field)) return;
            const auto& v = (*doc)[field];
            float f = 0;
            if (!JsonFloat(v, &f) || f < 0) {
                engine.log().Error(file + ": field '" + field + "' must be a number >= 0");
                return;
            }
            out = f;
        };
        read("friction", m->friction);
        read("bounciness", m->bounciness);
        materials[name] = m;
        return m;
    }

    void Flush() {
        if (world->IsLocked()) return;
        for (size_t i = 0; i < pendingBodies.size(); ++i) {
            Rigidbody2D* rb = pendingBodies[i];
            if (rb->world_ == nullptr || rb->isDestroyed()) continue;
            if (!rb->body_) CreateBody(rb);
            ReattachSubtree(rb->gameObject());
            for (Joint2D* j : joints)
                if (!j->joint_) MarkJoint(j);
        }
        pendingBodies.clear();
        // Colliders attach in the order they were marked; the list may grow meanwhile.
        for (size_t i = 0; i < pendingColliders.size(); ++i) {
            Collider2D* c = pendingColliders[i];
            c->pending_ = false;
            if (!c->world_) continue;
            DestroyFixtures(c);
            BuildFixtures(c);
        }
        pendingColliders.clear();
        for (Rigidbody2D* rb : massDirty)
            if (rb->body_) UpdateMass(rb), rb->Pull();  // a moved centre of mass alters velocity
        massDirty.clear();
        if (pendingJoints.empty()) return;
        std::vector<Joint2D*>& still = jointsWaiting;
        still.clear();
        for (Joint2D* j : pendingJoints) {
            j->pending_ = false;
            if (!j->world_ || j->joint_) continue;
            CreateJoint(j);
            if (!j->joint_) {
                j->pending_ = true;
                still.push_back(j);
            }
        }
        pendingJoints.swap(still);
        still.clear();
    }

    /// Scripts moved, turned, scaled or re-parented objects: bodies and shapes follow. Only the
    /// transforms that changed since the last step are visited, in the order of the body and
    /// collider lists (the order bodies are moved in decides Box2D's contact order).
    void SyncIn() {
        changedBodies.clear();
        changedColliders.clear();
        for (Transform* t : changes.changed())
            for (const auto& comp : t->gameObject().components()) {
                Component* k = comp.get();
                if (auto* rb = FastCast<Rigidbody2D>(k)) {
                    if (rb->world_ && rb->index_ >= 0) changedBodies.push_back(rb);
                } else if (auto* c = FastCast<Collider2D>(k)) {
                    if (c->world_ && c->index_ >= 0) changedColliders.push_back(c);
                }
            }
        changes.Clear();
        SortByIndex(changedBodies);
        SortByIndex(changedColliders);
        for (Rigidbody2D* rb : changedBodies) {
            if (!rb->body_) continue;
            b2Body* body = B(rb->body_);
            // A body out of the simulation is looked at again when it comes back.
            if (!body->IsEnabled()) continue;
            Transform& t = rb->gameObject().transform();
            unsigned long long v = t.version();
            if (v == rb->syncedVersion_) continue;
            rb->syncedVersion_ = v;
            Vec2 pos = t.position().xy();
            float angle = Angle2D(t.rotation());
            if (pos != rb->syncedPos_ || angle != rb->syncedAngle_) {
                body->SetTransform(ToB2(pos), angle);
                if (body->GetType() != b2_staticBody) body->SetAwake(true);
                rb->Pull();
                rb->syncedPos_ = pos;
                rb->syncedAngle_ = angle;
                rb->frozenPos_ = pos;
            }
            Vec3 s = t.lossyScale();
            if (s.x != rb->syncedScale_.x || s.y != rb->syncedScale_.y) {
                rb->syncedScale_ = {s.x, s.y};
                for (Collider2D* c : rb->colliders_) MarkCollider(c);
            }
            rb->follower_ = false;
            if (rb->bodyType_ == RigidbodyType2D::Kinematic && t.parent())
                rb->follower_ = t.parent()->gameObject().GetComponentInParent<Rigidbody2D>();
            if (rb->follower_ &&
                std::find(followers.begin(), followers.end(), rb) == followers.end())
                followers.push_back(rb);
        }
        // Followers stand still in the world; their transform carries them.
        for (size_t i = 0; i < followers.size();) {
            Rigidbody2D* rb = followers[i];
            if (!rb->follower_) {
                followers.erase(followers.begin() + long(i));
                continue;
            }
            ++i;
            if (!rb->body_ || !B(rb->body_)->IsEnabled()) continue;
            B(rb->body_)->SetLinearVelocity(b2Vec2_zero);
            B(rb->body_)->SetAngularVelocity(0);
            rb->Pull();
        }
        for (Collider2D* c : changedColliders) {
            if (c->pending_) continue;
            bool onOwnObject = c->attached_ && &c->attached_->gameObject() == &c->gameObject();
            if (onOwnObject) continue;
            Transform& t = c->gameObject().transform();
            unsigned long long v = t.version();
            if (v == c->syncedVersion_) continue;
            c->syncedVersion_ = v;
            Vec2 pos, scale;
            float angle;
            RelativePose(c, c->attached_, pos, angle, scale);
            if (scale != c->relScale_ ||
                (c->attached_ && (pos != c->relPos_ || angle != c->relAngle_))) {
                MarkCollider(c);
            } else if (c->ownBody_) {
                B(c->ownBody_)->SetTransform(ToB2(t.position().xy()), Angle2D(t.rotation()));
            }
        }
    }

    /// Constraints and the bullet rule for one body about to be stepped.
    void PrepareBody(Rigidbody2D* rb, b2Body* body) {
        if (rb->constraints_ & kFreezePosition) {
            b2Vec2 v = body->GetLinearVelocity();
            if (rb->constraints_ & kFreezePositionX) v.x = 0;
            if (rb->constraints_ & kFreezePositionY) v.y = 0;
            body->SetLinearVelocity(v);
        }
        if (body->GetType() == b2_dynamicBody && body->IsAwake()) {
            // Box2D sweeps dynamic-vs-dynamic only for bullets: a small body that covers
            // more than its own half size in one step at speed gets the flag.
            float speed = body->GetLinearVelocity().Length();
            bool fast = speed >= kBulletSpeed && speed * dt > rb->minExtent_;
            bool want = rb->isBullet_ || fast;
            if (want != body->IsBullet()) body->SetBullet(want);
        }
    }

    /// Kinematic moves, constraints and the bullet rule, just before the step. A sleeping body
    /// has no velocity to hold back and is not stepped, so only awake ones are looked at.
    void PrepareBodies() {
        for (size_t i = 0; i < movers.size();) {
            Rigidbody2D* rb = movers[i];
            if (!rb->hasMoveTarget_) {
                movers.erase(movers.begin() + long(i));
                continue;
            }
            ++i;
            if (!rb->body_) continue;
            b2Body* body = B(rb->body_);
            if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
            rb->velocityBeforeMove_ = FromB2(body->GetLinearVelocity());
            body->SetLinearVelocity(
                ToB2((rb->moveTarget_ - FromB2(body->GetPosition())) * (1.0f / dt)));
            body->SetAwake(true);
            ListAwake(rb);
            PrepareBody(rb, body);
        }
        for (size_t i = 0; i < awake.size(); ++i) {
            Rigidbody2D* rb = awake[i];
            if (!rb->body_ || rb->hasMoveTarget_) continue;  // movers are done above
            b2Body* body = B(rb->body_);
            if (!body->IsAwake() || !body->IsEnabled() || body->GetType() == b2_staticBody)
                continue;
            PrepareBody(rb, body);
        }
    }

    void ApplyEffectors() {
        for (AreaEffector2D* e : effectors) {
            if (e->forceMagnitude == 0) continue;
            float ang = e->forceAngle * kDegToRad;
            if (!e->useGlobalAngle) ang += Angle2D(e->transform().rotation());
            b2Vec2 force = e->forceMagnitude * b2Vec2(std::cos(ang), std::sin(ang));
            pushed.clear();
            effectorColliders.clear();
            for (const auto& comp : e->gameObject().components())
                if (auto* c = FastCast<Collider2D>(comp.get())) effectorColliders.push_back(c);
            for (Collider2D* c : effectorColliders) {
                if (!c->world_ || !c->isTrigger_) continue;
                for (void* fp : c->fixtures_) {
                    b2Fixture* f = F(fp);
                    for (b2ContactEdge* ce = f->GetBody()->GetContactList(); ce; ce = ce->next) {
                        b2Contact* k = ce->contact;
                        if (!k->IsTouching()) continue;
                        b2Fixture* other;
                        if (k->GetFixtureA() == f)
                            other = k->GetFixtureB();
                        else if (k->GetFixtureB() == f)
                            other = k->GetFixtureA();
                        else
                            continue;
                        b2Body* ob = other->GetBody();
                        if (ob->GetType() != b2_dynamicBody) continue;
                        if (std::find(pushed.begin(), pushed.end(), ob) != pushed.end()) continue;
                        pushed.push_back(ob);
                        ob->ApplyForceToCenter(force, true);
                        Woken(ob);
                    }
                }
            }
        }
    }

    /// Puts on `candidates` a body the step may have woken through a contact or joint of a
    /// listed one.
    void Reach(b2Body* other) {
        if (!other->IsAwake() || other->GetType() == b2_staticBody) return;
        auto* rb = reinterpret_cast<Rigidbody2D*>(other->GetUserData().pointer);
        if (!rb || rb->awakeListed_) return;
        rb->awakeListed_ = true;
        candidates.push_back(rb);
    }

    /// The end of a move or a frozen axis, after the step; true when the pose changed.
    bool Settle(Rigidbody2D* rb, b2Body* body) {
        if (rb->follower_) return false;
        if (rb->hasMoveTarget_) {
            rb->hasMoveTarget_ = false;
            if (body->GetType() == b2_kinematicBody)
                body->SetLinearVelocity(ToB2(rb->velocityBeforeMove_));
        }
        if (rb->constraints_ & kFreezePosition) {
            b2Vec2 p = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (rb->constraints_ & kFreezePositionX) p.x = rb->frozenPos_.x, v.x = 0;
            if (rb->constraints_ & kFreezePositionY) p.y = rb->frozenPos_.y, v.y = 0;
            if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
            body->SetLinearVelocity(v);
        }
        Vec2 pos = FromB2(body->GetPosition());
        float angle = body->GetAngle();
        if (pos == rb->syncedPos_ && angle == rb->syncedAngle_) return false;
        rb->syncedPos_ = pos;
        rb->syncedAngle_ = angle;
        return true;
    }

    /// Every body that moved writes its object's transform, parents before children. Only
    /// awake bodies can have moved: those awake before the step, and those it woke, which touch
    /// or are joined to one of them (a contact that went is reported by EndContact). A body
    /// woken in a step stays awake through it, so the search goes through awake ones only.
    void SyncOut() {
        candidates.swap(awake);
        awake.clear();
        // The components are fetched a few places ahead of the one being looked at, so that
        // their loads overlap instead of waiting one by one; the pass below reads them again.
        constexpr size_t kAhead = 4;
        auto fetch = [](const Rigidbody2D* rb) {
            __builtin_prefetch(rb);  // the object
            __builtin_prefetch(&rb->body_);
            __builtin_prefetch(&rb->liveVelocity_);
            __builtin_prefetch(&rb->frozenPos_);
        };
        for (size_t i = 0; i < kAhead && i < candidates.size(); ++i) fetch(candidates[i]);
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (i + kAhead < candidates.size()) fetch(candidates[i + kAhead]);
            Rigidbody2D* rb = candidates[i];
            if (!rb->body_) continue;
            // The pass below writes the object's transform (its poses, version and list slot).
            const char* tf = reinterpret_cast<const char*>(&rb->gameObject().transform());
            __builtin_prefetch(tf + 40);
            __builtin_prefetch(tf + 100);
            __builtin_prefetch(tf + sizeof(Transform) - 8);
            b2Body* body = B(rb->body_);
            for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) Reach(ce->other);
            for (b2JointEdge* je = body->GetJointList(); je; je = je->next) Reach(je->other);
        }
        SortByIndex(candidates);
        // Bodies at the top of their hierarchy write at once; the others wait until every
        // one above them has written.
        moved.clear();
        for (Rigidbody2D* rb : candidates) {
            b2Body* body = B(rb->body_);
            if (!body || !body->IsAwake() || !body->IsEnabled() ||
                body->GetType() == b2_staticBody) {
                if (body) Mirror(rb, body);  // one that fell asleep stopped
                rb->awakeListed_ = false;
                continue;
            }
            awake.push_back(rb);
            bool changed = Settle(rb, body);
            Mirror(rb, body);
            if (!changed) continue;
            Transform& t = rb->gameObject().transform();
            if (t.parent()) {
                moved.push_back(rb);
                continue;
            }
            Vec3 pos{rb->syncedPos_.x, rb->syncedPos_.y, t.localPosition().z};
            Quat rot = WithAngle2D(t.localRotation(), rb->syncedAngle_);
            // The usual object (a body and its own colliders, nothing under it, watched by this
            // world alone) writes and leaves the change list in one pass.
            if (t.children().empty() && rb->colliders_.size() == size_t(rb->ownColliders_) &&
                TransformChanges::Watchers(t) == 1 + rb->ownColliders_) {
                changes.WriteSeen(t, pos, rot);
                rb->syncedVersion_ = t.version();
                continue;
            }
            t.SetLocalPositionAndRotation(pos, rot);
            Written(rb, t);
        }
        if (moved.empty()) return;
        // Parents first, so that a child's world pose is written after its parent moved.
        depths.clear();
        bool uneven = false;
        for (size_t i = 0; i < moved.size(); ++i) {
            depths.emplace_back(Depth(moved[i]->gameObject().transform()), i, moved[i]);
            uneven = uneven || std::get<0>(depths.back()) != std::get<0>(depths.front());
        }
        if (uneven) {
            // By depth, then by place: a stable order without the buffer stable_sort takes.
            std::sort(depths.begin(), depths.end());
            for (size_t i = 0; i < moved.size(); ++i) moved[i] = std::get<2>(depths[i]);
        }
        for (Rigidbody2D* rb : moved) {
            Transform& t = rb->gameObject().transform();
            t.SetPosition({rb->syncedPos_.x, rb->syncedPos_.y, t.position().z});
            t.SetRotation(WithAngle2D(t.rotation(), rb->syncedAngle_));
        }
        // A write reaches only the subtree of the written object, so none of these undoes the
        // record of an earlier one.
        for (Rigidbody2D* rb : moved) Written(rb, rb->gameObject().transform());
    }

    /// What the write-back wrote is seen: the transform leaves the change list, unless
    /// something else watches it too (a body or collider the write moved along).
    void Written(Rigidbody2D* rb, Transform& t) {
        rb->syncedVersion_ = t.version();
        // Colliders on the body's own object ride with it and never compare versions
        // (a pending one is rebuilt from the pose it finds); the others note the write.
        if (rb->colliders_.size() > size_t(rb->ownColliders_))
            for (Collider2D* c : rb->colliders_) {
                if (c->pending_ || &c->gameObject() == &rb->gameObject()) continue;
                Transform& ct = c->gameObject().transform();
                c->syncedVersion_ = ct.version();
                if (TransformChanges::Watchers(ct) == 1) changes.Forget(ct);
            }
        if (TransformChanges::Watchers(t) == 1 + rb->ownColliders_) changes.Forget(t);
    }

    /// Triggers on kinematic and static bodies: Box2D makes no sensor contacts unless one side
    /// is dynamic, so those overlaps are found here.
    void FindStillTriggerOverlaps() {
        if (triggers.empty() && manualTouching.empty()) return;
        std::vector<PairKey>& now = overlapsNow;
        now.clear();
        struct Query : b2QueryCallback {
            std::vector<b2Fixture*>* found = nullptr;
            bool ReportFixture(b2Fixture* g) override {
                found->push_back(g);
                return true;
            }
        } q;
        q.found = &queryHits;
        for (Collider2D* c : triggers) {
            if (c->fixtures_.empty()) continue;
            for (void* fp : c->fixtures_) {
                b2Fixture* f = F(fp);
                b2Body* fb = f->GetBody();
                if (fb->GetType() == b2_dynamicBody || !fb->IsEnabled()) continue;
                queryHits.clear();
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
                    world->QueryAABB(&q, f->GetAABB(child));
                for (b2Fixture* g : queryHits) {
                    b2Body* gb = g->GetBody();
                    if (gb == fb || gb->GetType() == b2_dynamicBody) continue;
                    Collider2D* d = ColliderOf(g);
                    if (!d || d == c || (!c->attached_ && !d->attached_)) continue;
                    PairKey key = MakeKey(c, d);
                    if (std::find(now.begin(), now.end(), key) != now.end()) continue;
                    bool overlap = false;
                    for (int ia = 0; ia < f->GetShape()->GetChildCount() && !overlap; ++ia)
                        for (int ib = 0; ib < g->GetShape()->GetChildCount() && !overlap; ++ib)
                            overlap = b2TestOverlap(f->GetShape(), ia, g->GetShape(), ib,
                                                    fb->GetTransform(), gb->GetTransform());
                    if (!overlap) continue;
                    now.push_back(key);
                    if (!std::binary_search(manualTouching.begin(), manualTouching.end(), key)) {
                        Event& ev = events.emplace_back();
                        ev.a.Reset(c);
                        ev.b.Reset(d);
                        ev.trigger = true;
                    }
                }
            }
        }
        std::sort(now.begin(), now.end());
        manualTouching.swap(now);
    }

    /// False for a type known to have no contact hooks (bodies and colliders among them).
    static bool Receives(const Component& c) {
        const ComponentTraits* traits = c.traits();
        return !traits || traits->contacts2D;
    }

    /// Calls the contact hooks of `self`'s object and, when different, of its body's object.
    void Deliver(Collider2D* self, Collider2D* other, const Event& ev, bool selfIsA) {
        GameObject* targets[2] = {&self->gameObject(), nullptr};
        if (self->attached_ && &self->attached_->gameObject() != targets[0])
            targets[1] = &self->attached_->gameObject();
        // The outermost delivery reuses one collision record; one made from a handler (a
        // nested step) gets its own.
        Collision2D local;
        Collision2D& col = delivering == 0 ? collision : local;
        ++delivering;
        if (!ev.trigger) {
            col.collider = other;
            col.otherCollider = self;
            col.rigidbody = other->attached_;
            col.gameObject = &other->gameObject();
            col.transform = &other->gameObject().transform();
            col.relativeVelocity = selfIsA ? ev.relativeVelocity : -ev.relativeVelocity;
            Vec2 n = selfIsA ? -ev.normal : ev.normal;
            col.contacts.clear();
            for (int i = 0; i < ev.pointCount; ++i) col.contacts.push_back({ev.points[i], n});
        }
        for (GameObject* o : targets) {
            if (!o || !o->activeInHierarchy()) continue;
            // The receivers are fixed before the first call: handlers may add or remove
            // components. They sit on a shared stack, read by index as it may grow meanwhile.
            const size_t first = receivers.size();
            for (auto& comp : o->components())
                if (Receives(*comp)) receivers.emplace_back(comp.get());
            const size_t end = receivers.size();
            for (size_t i = first; i < end; ++i) {
                Component* comp = receivers[i].get();
                if (!comp || comp->isDestroyed() || !o->activeInHierarchy()) continue;
                if (ev.trigger)
                    comp->OnTriggerEnter2D(*other);
                else
                    comp->OnCollisionEnter2D(col);
            }
            receivers.resize(first);
        }
        --delivering;
        if (delivering == 0) col.contacts.clear();
    }

    void Dispatch() {
        if (events.empty()) return;
        // Events of a nested step (a handler that runs the engine) are dispatched by it.
        std::vector<Event> local;
        std::vector<Event>& list = delivering == 0 ? dispatching : local;
        list.swap(events);
        for (const Event& ev : list) {
            Collider2D* a = ev.a.get();
            Collider2D* b = ev.b.get();
            if (!a || !b) continue;
            Deliver(a, b, ev, true);
            a = ev.a.get();
            b = ev.b.get();
            if (!a || !b) continue;
            Deliver(b, a, ev, false);
        }
        list.clear();
    }

    void Step(float step) {
        dt = step;
        SyncIn();
        Flush();
        PrepareBodies();
        ApplyEffectors();
        world->Step(step, kVelocityIterations, kPositionIterations);
        SyncOut();
        FindStillTriggerOverlaps();
        Dispatch();
        Flush();  // what the handlers added is in place for queries before the next step
    }

    void Rebuild() {
        for (Rigidbody2D* rb : bodies) {
            rb->body_ = nullptr;
            rb->awakeListed_ = false;
            rb->colliders_.clear();
            rb->ownColliders_ = 0;
            MarkBody(rb);
        }
        for (Collider2D* c : colliders) {
            c->fixtures_.clear();
            c->ownBody_ = nullptr;
            c->attached_ = nullptr;
            MarkCollider(c);
        }
        for (Joint2D* j : joints) {
            j->joint_ = nullptr;
            MarkJoint(j);
        }
        manualTouching.clear();
        events.clear();
        massDirty.clear();
        awake.clear();
        world->SetDestructionListener(nullptr);
        world.reset();
        MakeWorld();
    }
};

// ---- the world system --------------------------------------------------------------------

Physics2DWorld::Physics2DWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

Physics2DWorld::~Physics2DWorld() {
    // Components that outlive the world (never in the normal teardown) forget it.
    for (Rigidbody2D* rb : impl_->bodies) {
        impl_->changes.Unwatch(rb->gameObject().transform());
        rb->world_ = nullptr, rb->body_ = nullptr, rb->index_ = -1, rb->awakeListed_ = false;
    }
    for (Collider2D* c : impl_->colliders) {
        impl_->changes.Unwatch(c->gameObject().transform());
        c->index_ = -1;
        c->world_ = nullptr;
        c->ownBody_ = nullptr;
        c->fixtures_.clear();
        c->attached_ = nullptr;
    }
    for (Joint2D* j : impl_->joints) j->world_ = nullptr, j->joint_ = nullptr;
    for (AreaEffector2D* e : impl_->effectors) e->world_ = nullptr;
}

void Physics2DWorld::OnFixedStep(float dt) {
    impl_->Step(dt);
}
void Physics2DWorld::OnSceneUnloaded() {
    impl_->Rebuild();
}
void Physics2DWorld::Flush() {
    impl_->Flush();
}

Vec2 Physics2DWorld::gravity() const {
    return impl_->gravity;
}
void Physics2DWorld::SetGravity(Vec2 g) {
    impl_->gravity = g;
    impl_->world->SetGravity(ToB2(g));
}

int Physics2DWorld::bodyCount() const {
    int n = 0;
    for (Rigidbody2D* rb : impl_->bodies)
        if (rb->body_ && B(rb->body_)->IsEnabled()) ++n;
    return n;
}

std::shared_ptr<PhysicsMaterial2D> Physics2DWorld::Material(const std::string& name) {
    return impl_->LoadMaterial(name);
}

namespace {
struct PointQuery : b2QueryCallback {
    b2Vec2 point;
    Collider2D* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (!f->GetBody()->IsEnabled() || !f->TestPoint(point)) return true;
        hit = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        return hit == nullptr;
    }
};
struct CircleQuery : b2QueryCallback {
    b2CircleShape circle;
    std::vector<Collider2D*> hits;
    bool firstOnly = false;
    bool ReportFixture(b2Fixture* f) override {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        if (!c || std::find(hits.begin(), hits.end(), c) != hits.end()) return true;
        b2Transform identity;
        identity.SetIdentity();
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i)
            if (b2TestOverlap(&circle, 0, f->GetShape(), i, identity,
                              f->GetBody()->GetTransform())) {
                hits.push_back(c);
                return !firstOnly;
            }
        return true;
    }
};
}  // namespace

Collider2D* Physics2DWorld::OverlapPoint(Vec2 point) {
    Flush();
    PointQuery q;
    q.point = ToB2(point);
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.point + b2Vec2(1e-4f, 1e-4f);
    impl_->world->QueryAABB(&q, box);
    return q.hit;
}

std::vector<Collider2D*> Physics2DWorld::OverlapCircleAll(Vec2 center, float radius) {
    Flush();
    CircleQuery q;
    q.circle.m_p = ToB2(center);
    q.circle.m_radius = radius;
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
    box.upperBound = ToB2(center) + b2Vec2(radius, radius);
    impl_->world->QueryAABB(&q, box);
    return q.hits;
}

Collider2D* Physics2DWorld::OverlapCircle(Vec2 center, float radius) {
    auto all = OverlapCircleAll(center, radius);
    return all.empty() ? nullptr : all.front();
}

RaycastHit2D Physics2DWorld::Raycast(Vec2 origin, Vec2 direction, float distance) {
    Flush();
    RaycastHit2D hit;
    float len = direction.Length();
    if (len == 0 || distance <= 0) return hit;
    Vec2 dir = direction * (1.0f / len);
    struct Cast : b2RayCastCallback {
        RaycastHit2D* hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n,
                            float fraction) override {
            hit->collider = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            hit->point = FromB2(p);
            hit->normal = FromB2(n);
            hit->fraction = fraction;
            return fraction;  // keep looking for something nearer
        }
    } cast;
    cast.hit = &hit;
    impl_->world->RayCast(&cast, ToB2(origin), ToB2(origin + dir * distance));
    if (hit.collider) hit.distance = hit.fraction * distance;
    return hit;
}

Physics2DWorld* Physics2D(Engine& engine) {
    return engine.GetSystem<Physics2DWorld>();
}

// ---- Rigidbody2D -------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
    if (world_) OnDestroy();
}

void Rigidbody2D::Fields(FieldVisitor& v) {
    // Read the live values so that copies and dumps see the body as it moves.
    if (body_) {
        velocity_ = FromB2(B(body_)->GetLinearVelocity());
        angularVelocity_ = B(body_)->GetAngularVelocity() * kRadToDeg;
    }
    const Vec2 vel = velocity_;
    const float angVel = angularVelocity_;
    const auto before = std::make_tuple(bodyType_, mass_, linearDrag_, angularDrag_, gravityScale_,
                                        constraints_, simulated_, isBullet_);
    v.Field("bodyType", bodyType_);
    v.Field("mass", mass_);
    v.Field("linearDrag", linearDrag_);
    v.Field("angularDrag", angularDrag_);
    v.Field("gravityScale", gravityScale_);
    v.Field("velocity", velocity_);
    v.Field("angularVelocity", angularVelocity_);
    v.Field("constraints", constraints_);
    v.Field("simulated", simulated_);
    v.Field("isBullet", isBullet_);
    if (!(mass_ > 0)) mass_ = 1;  // a body needs mass
    if (bodyType_ < RigidbodyType2D::Dynamic || bodyType_ > RigidbodyType2D::Static)
        bodyType_ = RigidbodyType2D::Dynamic;
    constraints_ &= kFreezeAll;
    // Only what changed reaches the body: a dump or a copy must not disturb the simulation.
    if (body_) {
        if (before != std::make_tuple(bodyType_, mass_, linearDrag_, angularDrag_, gravityScale_,
                                      constraints_, simulated_, isBullet_)) {
            Apply();
            B(body_)->SetEnabled(simulated_ && isActiveAndEnabled());
            if (world_) world_->impl_->changes.Touch(gameObject().transform());
        }
        if (!(vel == velocity_)) B(body_)->SetLinearVelocity(ToB2(velocity_));
        if (angVel != angularVelocity_) B(body_)->SetAngularVelocity(angularVelocity_ * kDegToRad);
        Pull();
    }
}

void Rigidbody2D::OnEnable() {
    if (!world_) {
        world_ = Physics2D(engine());
        if (!world_) return;
        auto& list = world_->impl_->bodies;
        index_ = int(list.size());
        list.push_back(this);
        world_->impl_->changes.Watch(gameObject().transform());
        world_->impl_->MakeRoomFor(this);
    }
    syncedVersion_ = ~0ull;
    world_->impl_->changes.Touch(gameObject().transform());
    if (body_) {
        B(body_)->SetEnabled(simulated_);
        Pull();
        world_->impl_->ReattachSubtree(gameObject());
    } else {
        world_->impl_->MarkBody(this);
    }
}

void Rigidbody2D::OnDisable() {
    if (!world_ || !body_) return;
    // Parts hanging on this body by joints must not stay asleep in mid-air once it is gone.
    for (b2JointEdge* je = B(body_)->GetJointList(); je; je = je->next) {
        je->other->SetAwake(true);
        world_->impl_->Woken(je->other);
    }
    B(body_)->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
    if (!world_) return;
    auto* impl = world_->impl_.get();
    if (body_) velocity_ = FromB2(B(body_)->GetLinearVelocity());
    impl->DestroyBody(this);
    impl->changes.Unwatch(gameObject().transform());
    impl->UnregisterBody(this);
    EraseValue(impl->pendingBodies, this);
    EraseValue(impl->followers, this);
    EraseValue(impl->movers, this);
    world_ = nullptr;  // its colliders now join a body further up, or stand on their own
}

void Rigidbody2D::Apply() {
    if (!body_) return;
    b2Body* body = B(body_);
    b2BodyType type = BodyType(bodyType_);
    if (body->GetType() != type) body->SetType(type);
    body->SetLinearDamping(linearDrag_);
    body->SetAngularDamping(angularDrag_);
    body->SetGravityScale(gravityScale_);
    body->SetFixedRotation((constraints_ & kFreezeRotation) != 0);
    if (isBullet_ && !body->IsBullet()) body->SetBullet(true);
    world_->impl_->UpdateMass(this);
    if (type != b2_staticBody) body->SetAwake(true);
    Pull();
}

void Rigidbody2D::Pull() {
    const b2Body* body = B(body_);
    Physics2DWorld::Impl::Mirror(this, body);
    if (body->IsAwake() && body->GetType() != b2_staticBody) world_->impl_->ListAwake(this);
}

float Rigidbody2D::TransformRotation() const {
    return Angle2D(transform().rotation()) * kRadToDeg;
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    follower_ = false;
    syncedVersion_ = ~0ull;  // re-evaluate whether it follows a parent body
    if (world_) world_->impl_->changes.Touch(gameObject().transform());
    Apply();
}
void Rigidbody2D::SetMass(float kg) {
    if (kg > 0) mass_ = kg;
    Apply();
}
void Rigidbody2D::SetLinearDrag(float d) {
    linearDrag_ = d;
    Apply();
}
void Rigidbody2D::SetAngularDrag(float d) {
    angularDrag_ = d;
    Apply();
}
void Rigidbody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) {
        B(body_)->SetGravityScale(s);
        B(body_)->SetAwake(true);
        Pull();
    }
}
void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (!body_) return;
    B(body_)->SetLinearVelocity(ToB2(v));
    B(body_)->SetAwake(true);
    Pull();
}
void Rigidbody2D::SetAngularVelocity(float d) {
    angularVelocity_ = (constraints_ & kFreezeRotation) ? 0.0f : d;
    if (!body_) return;
    B(body_)->SetAngularVelocity(angularVelocity_ * kDegToRad);
    B(body_)->SetAwake(true);
    Pull();
}
void Rigidbody2D::SetConstraints(int flags) {
    constraints_ = flags & kFreezeAll;
    if (body_) {
        frozenPos_ = FromB2(B(body_)->GetPosition());
        if (constraints_ & kFreezeRotation) B(body_)->SetAngularVelocity(0);
        B(body_)->SetAwake(true);
    }
    Apply();
}
void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    if (!body_) return;
    B(body_)->SetEnabled(on && isActiveAndEnabled());
    Pull();
    // Moves made while it was out of the simulation reach it now.
    world_->impl_->changes.Touch(gameObject().transform());
}
void Rigidbody2D::SetBullet(bool on) {
    isBullet_ = on;
    if (body_) B(body_)->SetBullet(on);
}
void Rigidbody2D::SetPosition(Vec2 p) {
    Transform& t = transform();
    t.SetPosition({p.x, p.y, t.position().z});
    if (!body_) return;
    B(body_)->SetTransform(ToB2(p), B(body_)->GetAngle());
    B(body_)->SetAwake(true);
    Pull();
    syncedPos_ = frozenPos_ = p;
    syncedVersion_ = t.version();
}
void Rigidbody2D::SetRotation(float degrees) {
    Transform& t = transform();
    t.SetRotation(WithAngle2D(t.rotation(), degrees * kDegToRad));
    if (!body_) return;
    B(body_)->SetTransform(B(body_)->GetPosition(), degrees * kDegToRad);
    B(body_)->SetAwake(true);
    Pull();
    syncedAngle_ = degrees * kDegToRad;
    syncedVersion_ = t.version();
}
void Rigidbody2D::MovePosition(Vec2 p) {
    if (!body_ || bodyType_ == RigidbodyType2D::Static) {
        SetPosition(p);
        return;
    }
    moveTarget_ = p;
    if (!hasMoveTarget_) world_->impl_->movers.push_back(this);
    hasMoveTarget_ = true;
}
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        B(body_)->ApplyLinearImpulseToCenter(ToB2(f), true);
    else
        B(body_)->ApplyForceToCenter(ToB2(f), true);
    Pull();
}
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        B(body_)->ApplyLinearImpulse(ToB2(f), ToB2(p), true);
    else
        B(body_)->ApplyForce(ToB2(f), ToB2(p), true);
    Pull();
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        B(body_)->ApplyAngularImpulse(torque, true);
    else
        B(body_)->ApplyTorque(torque, true);
    Pull();
}
void Rigidbody2D::Sleep() {
    if (!body_) return;
    B(body_)->SetAwake(false);
    Pull();
}
void Rigidbody2D::WakeUp() {
    if (!body_) return;
    B(body_)->SetAwake(true);
    Pull();
}
bool Rigidbody2D::IsAwake() const {
    return body_ && B(body_)->IsAwake();
}

// ---- Collider2D --------------------------------------------------------------------------

Collider2D::~Collider2D() {
    if (world_) OnDisable();
}

void Collider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(offset_, isTrigger_, density_, materialName_);
    v.Field("offset", offset_);
    v.Field("isTrigger", isTrigger_);
    v.Field("density", density_);
    v.Field("usedByEffector", usedByEffector_);
    v.Field("sharedMaterial", materialName_);
    if (!(density_ > 0)) density_ = 1;
    if (materialName_ != std::get<3>(before)) material_.reset();
    if (world_ && isTrigger_ != std::get<1>(before)) world_->impl_->ListTrigger(this);
    // Only a real change rebuilds the shapes (rebuilding restarts their contacts).
    if (before != std::make_tuple(offset_, isTrigger_, density_, materialName_)) Changed();
}

void Collider2D::OnEnable() {
    if (!world_) {
        world_ = Physics2D(engine());
        if (!world_) return;
        auto& list = world_->impl_->colliders;
        index_ = int(list.size());
        list.push_back(this);
        world_->impl_->changes.Watch(gameObject().transform());
        world_->impl_->ListTrigger(this);
        world_->impl_->MakeRoomFor(this);
    }
    world_->impl_->MarkCollider(this);
}

void Collider2D::OnDisable() {
    if (!world_) return;
    auto* impl = world_->impl_.get();
    Rigidbody2D* body = attached_;
    impl->DestroyFixtures(this);
    if (body) impl->Pull(body);  // the shapes left: its centre of mass may have moved
    impl->changes.Unwatch(gameObject().transform());
    EraseValue(impl->triggers, this);
    Physics2DWorld::Impl::EraseIndexed(impl->colliders, this);
    if (pending_) EraseValue(impl->pendingColliders, this);
    pending_ = false;
    world_ = nullptr;
}

void Collider2D::OnDestroy() {
    OnDisable();
}

void Collider2D::Changed() {
    if (world_) world_->impl_->MarkCollider(this);
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    Changed();
}
void Collider2D::SetTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    if (world_) world_->impl_->ListTrigger(this);
    Changed();
}
void Collider2D::SetDensity(float d) {
    if (d > 0) density_ = d;
    Changed();
}
void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> m) {
    material_ = std::move(m);
    materialName_ = material_ ? material_->name : std::string();
    Changed();
}
bool Collider2D::SetSharedMaterial(const std::string& name) {
    Physics2DWorld* w = world_ ? world_ : Physics2D(engine());
    auto m = w ? w->Material(name) : nullptr;
    if (!m) return false;
    SetSharedMaterial(m);
    return true;
}
bool Collider2D::OverlapPoint(Vec2 p) const {
    for (void* f : fixtures_)
        if (F(f)->TestPoint(ToB2(p))) return true;
    return false;
}

ColliderShape2D& ColliderShapeList2D::Add(ColliderShape2D::Kind kind) {
    if (count_ == slots_.size()) slots_.emplace_back();
    ColliderShape2D& s = slots_[count_++];
    s.kind = kind;
    s.points.clear();  // keeps its capacity for the next fill
    s.center = {};
    s.radius = 0;
    return s;
}

std::vector<ColliderShape2D> Collider2D::Shapes() const {
    ColliderShapeList2D list;
    WriteShapes(list);
    return {list.begin(), list.end()};
}

void BoxCollider2D::WriteShapes(ColliderShapeList2D& out) const {
    Vec2 h = size_ * 0.5f, o = offset();
    out.Clear();
    ColliderShape2D& s = out.Add(ColliderShape2D::Polygon);
    s.points.push_back(o + Vec2(-h.x, -h.y));
    s.points.push_back(o + Vec2(h.x, -h.y));
    s.points.push_back(o + Vec2(h.x, h.y));
    s.points.push_back(o + Vec2(-h.x, h.y));
}
void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Changed();
}
void BoxCollider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(size_);
    v.Field("size", size_);
    Collider2D::Fields(v);
    if (before != std::make_tuple(size_)) Changed();
}

void CircleCollider2D::WriteShapes(ColliderShapeList2D& out) const {
    out.Clear();
    ColliderShape2D& s = out.Add(ColliderShape2D::Circle);
    s.center = offset();
    s.radius = radius_;
}
void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    Changed();
}
void CircleCollider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(radius_);
    v.Field("radius", radius_);
    Collider2D::Fields(v);
    if (before != std::make_tuple(radius_)) Changed();
}

void CapsuleCollider2D::WriteShapes(ColliderShapeList2D& out) const {
    // Two end circles and the box between them.
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float width = vertical ? size_.x : size_.y;
    float length = vertical ? size_.y : size_.x;
    float r = width * 0.5f;
    float half = std::max(0.0f, length * 0.5f - r);
    Vec2 axis = vertical ? Vec2(0, 1) : Vec2(1, 0);
    Vec2 side = vertical ? Vec2(1, 0) : Vec2(0, 1);
    Vec2 o = offset();
    out.Clear();
    ColliderShape2D& top = out.Add(ColliderShape2D::Circle);
    top.radius = r;
    top.center = o + axis * half;
    if (half > 0) {
        ColliderShape2D& bottom = out.Add(ColliderShape2D::Circle);
        bottom.radius = r;
        bottom.center = o - axis * half;
        ColliderShape2D& box = out.Add(ColliderShape2D::Polygon);
        box.points.push_back(o - axis * half - side * r);
        box.points.push_back(o - axis * half + side * r);
        box.points.push_back(o + axis * half + side * r);
        box.points.push_back(o + axis * half - side * r);
    }
}
void CapsuleCollider2D::SetSize(Vec2 size) {
    size_ = size;
    Changed();
}
void CapsuleCollider2D::SetDirection(CapsuleDirection2D d) {
    direction_ = d;
    Changed();
}
void CapsuleCollider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(size_, direction_);
    v.Field("size", size_);
    v.Field("direction", direction_);
    Collider2D::Fields(v);
    if (before != std::make_tuple(size_, direction_)) Changed();
}

void PolygonCollider2D::WriteShapes(ColliderShapeList2D& out) const {
    out.Clear();
    ColliderShape2D& s = out.Add(ColliderShape2D::Polygon);
    for (Vec2 p : points_) s.points.push_back(p + offset());
}
void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Changed();
}
void PolygonCollider2D::Awake() {
    if (!points_.empty()) return;
    // Take the outline of the object's shape: a box collider beside it, else a unit box.
    Vec2 h{0.5f, 0.5f}, o;
    if (auto* box = gameObject().GetComponent<BoxCollider2D>())
        h = box->size() * 0.5f, o = box->offset();
    points_ = {o + Vec2(-h.x, -h.y), o + Vec2(h.x, -h.y), o + Vec2(h.x, h.y), o + Vec2(-h.x, h.y)};
    Changed();
}
void PolygonCollider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(points_);
    v.Field("points", points_);
    Collider2D::Fields(v);
    if (before != std::make_tuple(points_)) Changed();
}

void EdgeCollider2D::WriteShapes(ColliderShapeList2D& out) const {
    out.Clear();
    ColliderShape2D& s = out.Add(ColliderShape2D::Edge);
    for (Vec2 p : points_) s.points.push_back(p + offset());
}
void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    Changed();
}
void EdgeCollider2D::Fields(FieldVisitor& v) {
    const auto before = std::make_tuple(points_);
    v.Field("points", points_);
    Collider2D::Fields(v);
    if (before != std::make_tuple(points_)) Changed();
}

// ---- joints ------------------------------------------------------------------------------

Joint2D::~Joint2D() {
    if (world_) OnDisable();
}

void Joint2D::Fields(FieldVisitor& v) {
    v.Field("connectedBody", connectedBody, kOptional);
    v.Field("anchor", anchor);
    v.Field("connectedAnchor", connectedAnchor);
    v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    v.Field("enableCollision", enableCollision);
}

void Joint2D::OnEnable() {
    if (!world_) {
        world_ = Physics2D(engine());
        if (!world_) return;
        world_->impl_->joints.push_back(this);
    }
    world_->impl_->MarkJoint(this);
}

void Joint2D::OnDisable() {
    if (!world_) return;
    auto* impl = world_->impl_.get();
    impl->DestroyJoint(this);
    EraseValue(impl->joints, this);
    if (pending_) EraseValue(impl->pendingJoints, this);
    pending_ = false;
    world_ = nullptr;
}

void Joint2D::OnDestroy() {
    OnDisable();
}

void Joint2D::Refresh() {
    if (!world_) return;
    world_->impl_->DestroyJoint(this);
    world_->impl_->MarkJoint(this);
}

void HingeJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("useLimits", useLimits);
    v.Field("lowerAngle", lowerAngle);
    v.Field("upperAngle", upperAngle);
    v.Field("useMotor", useMotor);
    v.Field("motorSpeed", motorSpeed);
    v.Field("maxMotorTorque", maxMotorTorque);
}

void DistanceJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("distance", distance);
    v.Field("autoConfigureDistance", autoConfigureDistance);
    v.Field("maxDistanceOnly", maxDistanceOnly);
}

void WheelJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("suspensionFrequency", suspensionFrequency);
    v.Field("suspensionDamping", suspensionDamping);
    v.Field("suspensionAngle", suspensionAngle);
    v.Field("useMotor", useMotor);
    v.Field("motorSpeed", motorSpeed);
    v.Field("maxMotorTorque", maxMotorTorque);
}

// ---- AreaEffector2D ----------------------------------------------------------------------

void AreaEffector2D::Fields(FieldVisitor& v) {
    v.Field("forceMagnitude", forceMagnitude);
    v.Field("forceAngle", forceAngle);
    v.Field("useGlobalAngle", useGlobalAngle);
}

void AreaEffector2D::OnEnable() {
    world_ = Physics2D(engine());
    if (world_) world_->impl_->effectors.push_back(this);
}

void AreaEffector2D::OnDisable() {
    if (world_) EraseValue(world_->impl_->effectors, this);
    world_ = nullptr;
}

// ---- registration ------------------------------------------------------------------------

void RegisterPhysics2DComponents(ComponentRegistry& registry) {
    registry.Add<Rigidbody2D>("Rigidbody2D");
    registry.Add<BoxCollider2D>("BoxCollider2D");
    registry.Add<CircleCollider2D>("CircleCollider2D");
    registry.Add<CapsuleCollider2D>("CapsuleCollider2D");
    registry.Add<PolygonCollider2D>("PolygonCollider2D");
    registry.Add<EdgeCollider2D>("EdgeCollider2D");
    registry.Add<HingeJoint2D>("HingeJoint2D");
    registry.Add<DistanceJoint2D>("DistanceJoint2D");
    registry.Add<WheelJoint2D>("WheelJoint2D");
    registry.Add<AreaEffector2D>("AreaEffector2D");
}

void InstallPhysics2D(Engine& engine) {
    engine.AddSystem(std::make_unique<Physics2DWorld>(engine));
}

}  // namespace pelmora
