/*
 * Implements the scene tree: transforms that work out their world pose on demand, lists of watched
 * transforms that changed, and the objects and components attached to them. A setter stores the
 * local value and marks the subtree dirty; the next world read cleans the parents first and then
 * the transform itself. Changes of parent, activity and components are passed on to the engine.
 * The change lists depend on the dirty flag, so a transform that stays watched leaves its list
 * only together with a freshly computed world pose.
 */
#include "platform/object.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"

namespace pelmora {

namespace detail {
const std::shared_ptr<Anchor>& AnchorOf(const GameObject* object) {
    return object->anchor_;
}
const std::shared_ptr<Anchor>& AnchorOf(const Component* component) {
    return component->anchor_;
}
const std::shared_ptr<Anchor>& AnchorOf(const Transform* transform) {
    return transform->gameObject().anchor_;
}
}  // namespace detail

namespace {
// One counter serves all transforms and rises with each local write, so versions of different
// transforms can be compared and the larger one is the later write. It has no lock, so transforms
// must be written from one thread at a time.
unsigned long long gTransformEpoch = 0;
}

// ---- Transform ----------------------------------------------------------------------------

// A dirty transform always has a dirty subtree (cleaning a child cleans its parents first), so
// the walk stops at the first transform that is already dirty.
// A watched transform off its change list is clean, so the walk always reaches it.
void Transform::MarkDirty() {
    // The version rises before the early return below, because a second write with no read in
    // between is still a change that version() has to show.
    ownVersion_ = ++gTransformEpoch;
    NoteChange();
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirtyFromParent();
}

// Leaves ownVersion_ alone: version() takes the maximum over the parents, so the parent's write
// already shows there.
void Transform::MarkDirtyFromParent() {
    if (dirty_) return;
    dirty_ = true;
    NoteChange();
    for (Transform* c : children_) c->MarkDirtyFromParent();
}

void Transform::NoteChange() {
    // A slot of -1 means not listed. The test keeps a transform from being listed twice, however
    // often it moves.
    if (changes_ && changeSlot_ < 0) changes_->Add(*this);
}

Transform::~Transform() {
    // Without this the list would keep a pointer to a destroyed transform.
    if (changes_ && changeSlot_ >= 0) changes_->Remove(*this);
}

// ---- TransformChanges ---------------------------------------------------------------------

TransformChanges::~TransformChanges() {
    for (Transform* t : changed_) {
        t->changeSlot_ = -1;
        t->changes_ = nullptr;
        t->watchers_ = 0;
    }
}

void TransformChanges::Add(Transform& t) {
    t.changeSlot_ = int(changed_.size());
    changed_.push_back(&t);
}

// Takes constant time by moving the last entry into the gap, so the list keeps no order: removing
// B from A, B, C, D leaves A, D, C. The transform must be on the list.
void TransformChanges::Remove(Transform& t) {
    Transform* last = changed_.back();
    changed_[size_t(t.changeSlot_)] = last;
    last->changeSlot_ = t.changeSlot_;
    changed_.pop_back();
    // Comes last, because when `t` is itself the last entry the slot copy above has just written
    // its old slot back.
    t.changeSlot_ = -1;
}

// Watchers are counted, so each Watch needs its own Unwatch, and a transform can belong to one
// list at a time. Listing it at once lets the first pass see it, and covers a transform that is
// already dirty and would not be listed by a parent's move.
void TransformChanges::Watch(Transform& t) {
    assert(t.changes_ == nullptr || t.changes_ == this);
    t.changes_ = this;
    ++t.watchers_;
    Touch(t);
}

void TransformChanges::Unwatch(Transform& t) {
    if (t.changes_ != this || t.watchers_ <= 0) return;
    if (--t.watchers_ > 0) return;
    if (t.changeSlot_ >= 0) Remove(t);
    t.changes_ = nullptr;
}

void TransformChanges::Touch(Transform& t) {
    if (t.changes_ == this && t.changeSlot_ < 0) Add(t);
}

// Takes a change off the list that needs no further handling. The world pose is computed here
// because a dirty transform off the list would stop the marking walk, and the next move of its
// parent would go unnoticed.
void TransformChanges::Forget(Transform& t) {
    if (t.changes_ != this || t.changeSlot_ < 0) return;
    Remove(t);
    t.UpdateWorld();
}

// Writes a pose without leaving it on the change list. The short path is for a watched root
// without children: a parent would enter into the world pose, and children would have to be marked
// dirty, so those cases take the normal setter followed by Forget.
void TransformChanges::WriteSeen(Transform& t, Vec3 localPosition, Quat localRotation) {
    if (t.changes_ != this || t.parent_ || !t.children_.empty()) {
        t.SetLocalPositionAndRotation(localPosition, localRotation);
        Forget(t);
        return;
    }
    t.localPosition_ = localPosition;
    t.localRotation_ = localRotation;
    // The write is kept off the list but still counts as a new version for code that compares
    // version().
    t.ownVersion_ = ++gTransformEpoch;
    // A root's world pose is its local one.
    t.worldPosition_ = localPosition;
    t.worldRotation_ = localRotation;
    t.worldScale_ = t.localScale_;
    t.dirty_ = false;
    if (t.changeSlot_ >= 0) Remove(t);
}

void TransformChanges::Clear() {
    for (Transform* t : changed_) {
        t->changeSlot_ = -1;
        // UpdateWorld never adds to the list, so changed_ can be walked while its entries are
        // cleaned.
        t->UpdateWorld();
    }
    changed_.clear();
}

unsigned long long Transform::changeCount() {
    return gTransformEpoch;
}

// The newest write to this transform or to one above it: an own version of 5 under a parent at 9
// gives 9. SetParent raises the own version, so a move under a parent with older writes shows as
// well.
unsigned long long Transform::version() const {
    unsigned long long v = ownVersion_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->ownVersion_);
    return v;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldScale_ = parent_->worldScale_.Scaled(localScale_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // The parent's scale applies first, then its rotation, then its position. A parent at (10,
        // 0, 0) with scale 2, turned 90 degrees about z, puts the local point (1, 0, 0) at (10, 2,
        // 0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_.Rotate(
                                                       parent_->worldScale_.Scaled(localPosition_));
    } else {
        worldScale_ = localScale_;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkDirty();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}
Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

namespace {
// An axis with scale 0 cannot be undone; it yields 0 instead of infinity or NaN, which would
// spread into the stored local values.
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::SetPosition(Vec3 world) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(world);
    } else {
        localPosition_ = world;
    }
    MarkDirty();
}

void Transform::SetRotation(Quat world) {
    localRotation_ = parent_ ? parent_->rotation().Inverse() * world : world;
    MarkDirty();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPosition_ + worldRotation_.Rotate(worldScale_.Scaled(local));
}

// Undoes TransformPoint in reverse order: position, rotation, scale. With the parent from the
// example in UpdateWorld, (10, 2, 0) becomes (0, 2, 0), then (2, 0, 0), then (1, 0, 0).
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    return SafeDivide(worldRotation_.Inverse().Rotate(world - worldPosition_), worldScale_);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read before parent_ changes, since afterwards the world pose would be computed against the
    // new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    GameObject& self = *owner_;
    Engine& engine = self.engine();
    bool wasRoot = parent_ == nullptr;
    detail::SceneShapeChanged();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (!self.isPrototype()) {
        // The engine hears only of moves to or from the top level; a move from one parent to
        // another makes neither call.
        if (wasRoot && parent_) engine.RootRemoved(self);
        if (!wasRoot && !parent_) engine.RootAdded(self);
    }
    (void)engine;
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(wp);
            localRotation_ = parent_->rotation().Inverse() * wr;
            // Scale is converted per axis: a world scale of 6 under a parent scale of 2 becomes a
            // local scale of 3.
            localScale_ = SafeDivide(ws, parent_->lossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    // Needed even when the local values stayed the same, because the world pose now depends on
    // another parent.
    MarkDirty();
    bool parentActive = parent_ ? parent_->owner_->activeInHierarchy() : true;
    self.UpdateActiveInHierarchy(parentActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Follows the path through direct children, one name at a time. Empty parts are skipped, so
// "a//b/" equals "a/b" and an empty path gives this transform. Among siblings of the same name the
// first is taken, and the others are not tried when the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// ---- Component ----------------------------------------------------------------------------

Component::~Component() {
    // The anchor is shared and can outlive the component; the flag tells its other holders that
    // the component is gone.
    anchor_->alive = false;
}

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}
Log& Component::log() const {
    return engine().log();
}
Random& Component::random() const {
    return engine().random();
}
const Time& Component::time() const {
    return engine().time();
}

// Reports a field once per component, recognised by its address, so a step that is skipped every
// frame does not fill the log.
void Component::ReportEmpty(const void* field, const char* name) const {
    if (std::find(reportedEmpty_.begin(), reportedEmpty_.end(), field) != reportedEmpty_.end())
        return;
    reportedEmpty_.push_back(field);
    log().Error(typeName() + ": object '" + gameObject().path() + "', field '" + typeName() + "." +
                name + "' is empty; the step that needs it is skipped");
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before the component is awake, or once it is destroyed, only the flag changes and the engine
    // is not told.
    if (awakened_ && !destroyed_) engine().ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !object_->isPrototype();
}

RoutineId Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    engine().StopRoutine(id);
}
void Component::StopAllRoutines() {
    engine().StopAllRoutines(*this);
}
void Component::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    engine().Invoke(*this, std::move(name), delaySeconds, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
    engine().CancelInvoke(*this, name);
}
void Component::CancelInvoke() {
    engine().CancelInvokes(*this);
}
bool Component::IsInvoking(std::string_view name) const {
    return engine().IsInvoking(*this, name);
}

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine),
      anchor_(std::make_shared<detail::Anchor>()),
      name_(std::move(name)),
      transform_(*this) {}

GameObject::~GameObject() {
    detail::SceneShapeChanged();
    anchor_->alive = false;
    // Cleared by hand while the name and the transform still exist, so component destructors can
    // use them. The anchor is already marked dead at this point.
    components_.clear();
}

std::string GameObject::path() const {
    std::string p;
    PathInto(p);
    return p;
}

// Measures first, so the string is sized once. For Level/Hero/Arm the length is 3 + 5 + 6 = 14;
// Arm goes to 11, the slash to 10, Hero to 6, the next slash to 5 and Level to 0.
void GameObject::PathInto(std::string& out) const {
    size_t length = name_.size();
    for (const Transform* t = transform_.parent(); t; t = t->parent())
        length += t->gameObject().name().size() + 1;
    out.resize(length);
    // Filled from the end: this object's name last, each parent's before it.
    size_t at = length - name_.size();
    out.replace(at, name_.size(), name_);
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        const std::string& name = t->gameObject().name();
        out[--at] = '/';
        at -= name.size();
        out.replace(at, name.size(), name);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A dormant object remembers the flag, but neither it nor its children change state.
    if (dormant_) return;
    bool parentActive =
        transform_.parent() ? transform_.parent()->gameObject().activeInHierarchy() : true;
    UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    if (dormant_) return;
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        detail::SceneShapeChanged();
        // Stored before the engine is told, so activeInHierarchy() already gives the new state
        // during that call.
        activeInHierarchy_ = now;
        if (now)
            engine_->ObjectActivated(*this);
        else
            engine_->ObjectDeactivated(*this);
    }
    // Children follow their parent, so both activation and deactivation run from the top down. A
    // child whose own flag is off stays inactive under an active parent.
    for (Transform* c : transform_.children()) c->gameObject().UpdateActiveInHierarchy(now);
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName_ && *c->typeName_ == typeName) return c.get();
    return nullptr;
}

Component* GameObject::AddComponentByType(const std::type_info& type) {
    const std::string* name = engine_->registry().NameOf(type);
    assert(name && "AddComponent of a type that was never registered");
    if (!name) return nullptr;
    return Attach(engine_->registry().Create(*name), name, true);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    const std::string* name = engine_->registry().Find(typeName);
    if (!name) return nullptr;
    return Attach(engine_->registry().Create(*name), name, true);
}

// Sets the owner, name and traits before the engine hears of the component, which may need them at
// once. Only the pointer to the name is kept, so the string must outlive the component; the
// callers above pass the registry's own.
Component* GameObject::Attach(std::unique_ptr<Component> c, const std::string* typeName,
                              bool wake) {
    c->object_ = this;
    c->typeName_ = typeName;
    c->traits_ = typeName ? &engine_->registry().Traits(*typeName) : nullptr;
    Component* raw = c.get();
    detail::SceneShapeChanged();
    components_.push_back(std::move(c));
    if (wake && !dormant_) engine_->ComponentAttached(*raw);
    return raw;
}

bool GameObject::SendMessage(std::string_view name, const MessageTable::Arg& arg) {
    bool handled = false;
    // By index over the components there at the start: a handler may add one, and none
    // leaves the list before the end of the frame, unless a handler loads a scene at once
    // (watching a level again) and takes this object down with the old scene: then the
    // message goes no further.
    const Ref<GameObject> self(this);
    const size_t n = components_.size();
    for (size_t i = 0; self && i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        // A fresh table for each component makes handled() speak for that one alone. The loop goes
        // on after a component has handled the message, so the others receive it too.
        MessageTable table(name, arg);
        c->Messages(table);
        handled = handled || table.handled();
    }
    return handled;
}

}  // namespace pelmora
