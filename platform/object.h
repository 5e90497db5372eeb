// Scene objects, their transforms and their components.
//
// A GameObject has a name, a tag, an active flag, one Transform and a list of components.
// Objects are owned by the Engine; game code holds them through Ref<T> (see handle.h).
//
// Component lifecycle (see engine.h for where each call sits in a frame):
//   Awake      once, when the component is created on an active object (or when its object is
//              first activated); scene loads call it after the whole scene is built and linked
//   OnEnable   each time it becomes active and enabled
//   Start      once, at the start of the first frame after it was created and enabled,
//              before its first Update
//   FixedUpdate / Update / LateUpdate   every physics step / frame / after the animators ran
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when its object or itself is destroyed (end of frame)
// Contact hooks (OnCollisionEnter2D, OnTriggerEnter2D) come after the physics step, IK after
// the animator pass; named messages (animation events) reach Messages().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/fast_cast.h"
#include "platform/fields.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace pelmora {

class Engine;

namespace detail {
/// Moves on whenever the scene's shape may have changed: an object made, destroyed, moved to
/// another parent, shown or hidden, or a component added or removed. Lookups over the whole
/// scene keep their answer while it stands still.
inline std::atomic<uint64_t> sceneShape{0};
inline void SceneShapeChanged() {
    sceneShape.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail
class GameObject;
class Component;
class Collider2D;
struct Collision2D;
class Log;
class Random;
struct Time;
class Routine;

using RoutineId = unsigned;
class TransformChanges;

/// Position, rotation and scale of an object, relative to its parent. World values are
/// computed through the parent chain.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    /// Local Euler angles in degrees.
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    /// Both at once: the subtree is marked for a new world pose once instead of twice.
    void SetLocalPositionAndRotation(Vec3 p, Quat q) {
        localPosition_ = p;
        localRotation_ = q;
        MarkDirty();
    }

    /// World position.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    /// World rotation.
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    /// Product of the scales up the chain (ignores rotation between levels).
    Vec3 lossyScale() const;

    /// Moves by `delta` in world space.
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    /// Turns by Euler `degrees` about the local axes.
    void Rotate(Vec3 degrees) { SetLocalRotation(localRotation_ * Quat::Euler(degrees)); }
    /// A point from local into world space.
    Vec3 TransformPoint(Vec3 local) const;
    /// A point from world into local space.
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().Rotate({0, 1, 0}); }
    Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }

    Transform* parent() const { return parent_; }
    /// Re-parents; with `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    /// Child by index, nullptr when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    /// Descendant by path of child names, "maps/M7/WheelMain"; nullptr when missing.
    Transform* Find(std::string_view path) const;
    /// Top of the parent chain.
    Transform* root();
    bool IsChildOf(const Transform* ancestor) const;

    /// Bumped on every change of this transform or any ancestor (physics sync reads it).
    unsigned long long version() const;
    /// Moves on with every change of any transform: while it stands, every world pose does.
    static unsigned long long changeCount();

  private:
    friend class GameObject;
    friend class Engine;
    friend class TransformChanges;
    void MarkDirty();
    void MarkDirtyFromParent();
    void UpdateWorld() const;
    void NoteChange();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();

    mutable bool dirty_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_ = Vec3::One();
    unsigned long long ownVersion_ = 0;
    TransformChanges* changes_ = nullptr;  // the watcher's list, while watched
    int changeSlot_ = -1;                  // place on that list, -1 when not on it
    int watchers_ = 0;
};

/// The watched transforms that changed (themselves or through an ancestor) since their watcher
/// last looked. A system that mirrors transforms elsewhere (the 2D bodies) visits only these
/// instead of comparing every transform it mirrors each step.
/// A watched transform off the list has a clean world pose, so the next change of it or of any
/// ancestor reaches it and puts it back on the list.
class TransformChanges {
  public:
    TransformChanges() = default;
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    /// Watchers unwatch before the list goes; whatever is still on it is let go.
    ~TransformChanges();

    /// One more reason to watch `t` (the first one puts it on the list).
    void Watch(Transform& t);
    /// One reason less; the last one takes `t` off for good.
    void Unwatch(Transform& t);
    /// Number of reasons `t` is watched for.
    static int Watchers(const Transform& t) { return t.watchers_; }
    /// Puts a watched `t` on the list, so that its watcher looks at it again.
    void Touch(Transform& t);
    /// Takes `t` off the list: its current pose counts as seen.
    void Forget(Transform& t);
    /// SetLocalPositionAndRotation followed by Forget: the watcher writes back a pose it
    /// mirrors. One pass for a transform on this list's watch without parent or children.
    void WriteSeen(Transform& t, Vec3 localPosition, Quat localRotation);
    /// The changed transforms, in no particular order.
    const std::vector<Transform*>& changed() const { return changed_; }
    /// Empties the list; every pose on it counts as seen.
    void Clear();

  private:
    friend class Transform;
    void Add(Transform& t);
    void Remove(Transform& t);
    std::vector<Transform*> changed_;
};

/// Routes a named message (an animation event, a timeline event) to a member operation.
/// Components list their message handlers in Messages(); arguments are optional.
class MessageTable {
  public:
    struct Arg {
        float f = 0;
        int i = 0;
        std::string s;
    };
    MessageTable(std::string_view name, const Arg& arg) : name_(name), arg_(arg) {}

    /// Calls `fn` when the message is `name`. `fn` takes nothing or a const Arg&.
    template <class F>
    void On(std::string_view name, F&& fn) {
        if (name != name_) return;
        handled_ = true;
        if constexpr (std::is_invocable_v<F, const Arg&>)
            fn(arg_);
        else
            fn();
    }
    bool handled() const { return handled_; }

  private:
    std::string_view name_;
    const Arg& arg_;
    bool handled_ = false;
};

class Component {
  public:
    Component() : anchor_(std::make_shared<detail::Anchor>()) {}
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const;
    /// The registered type name ("Playerlv3", "Rigidbody2D").
    const std::string& typeName() const { return *typeName_; }
    /// The calls and hooks its registered type overrides (nullptr: not known, all of them).
    const struct ComponentTraits* traits() const { return traits_; }

    bool enabled() const { return enabled_; }
    /// Enables or disables the per-frame calls (OnEnable / OnDisable follow).
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once Destroy() was called on it or its object (it still exists until frame end).
    bool isDestroyed() const { return destroyed_; }

    /// Lists the fields for loading, copying and dumping.
    virtual void Fields(FieldVisitor&) {}
    /// Lists named operations callable by animation and timeline events.
    virtual void Messages(MessageTable&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// A 2D collision began with `collision.collider` (delivered after the physics step).
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    /// A collider entered a trigger of this object or of its body.
    virtual void OnTriggerEnter2D(Collider2D&) {}
    /// The animator's IK pass on this object: set hand goals here.
    virtual void OnAnimatorIK(int /*layer*/) {}
    /// A tap (mouse click, touch, or the simulator's `tap`) on this object. Returns true when
    /// the component acted on it (buttons, choice markers).
    virtual bool OnTap() { return false; }

    // Routines and delayed calls (see routine.h). They run on this component and end with its
    // object.
    /// Starts a routine; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    /// Stops one routine of this component (no-op when already over).
    void StopRoutine(RoutineId id);
    /// Stops every routine of this component.
    void StopAllRoutines();
    /// Calls `fn` after `delaySeconds` of game time, under the name `name`.
    void Invoke(std::string name, float delaySeconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    /// The target of scene reference field `field` (`Need(tahetCheck, "tahetCheck")`), or
    /// nullptr: an empty reference logs one error line naming this component and the field
    /// (once per field and component), and the caller skips the step that needs it.
    template <class T>
    T* Need(const Ref<T>& ref, const char* field) const {
        if (T* t = ref.get()) return t;
        ReportEmpty(&ref, field);
        return nullptr;
    }
    /// Entry `index` of scene reference list `field`, or nullptr as above.
    template <class T>
    T* Need(const std::vector<Ref<T>>& list, size_t index, const char* field) const {
        if (index < list.size())
            if (T* t = list[index].get()) return t;
        ReportEmpty(&list, field);
        return nullptr;
    }

    // Short-hands for the engine services components use all the time.
    Log& log() const;
    Random& random() const;
    const Time& time() const;

  private:
    friend class GameObject;
    friend class Engine;
    friend const std::shared_ptr<detail::Anchor>& detail::AnchorOf(const Component*);

    void ReportEmpty(const void* field, const char* name) const;

    GameObject* object_ = nullptr;
    const std::string* typeName_ = nullptr;
    const struct ComponentTraits* traits_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyed_ = false;
    bool destroyNotified_ = false;
    mutable std::vector<const void*> reportedEmpty_;  // reference fields already logged empty
};

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) {
        if (tag == tag_) return;
        detail::SceneShapeChanged();  // the tag lookups keep their answers while it stands
        tag_ = std::move(tag);
    }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Path of names from the scene root, "Boy/Model/Body".
    std::string path() const;
    /// Writes path() into `out`, reusing its storage.
    void PathInto(std::string& out) const;

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; components get OnEnable / OnDisable, routines of hidden
    /// components end.
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    /// A template's prototype: never in the scene, copied by Instantiate.
    bool isPrototype() const { return prototype_; }
    /// Kept across scene loads (DontDestroyOnLoad on its root).
    bool isPersistent() const { return persistent_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = FastCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = FastCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or a descendant (inactive ones included when
    /// `includeInactive`).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// Appends the components of GetComponentsInChildren to `out`, in the same order (one
    /// vector for a whole walk of the tree).
    template <class T>
    void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    /// Component by registered type name.
    Component* GetComponentByName(std::string_view typeName) const;

    /// Adds a component of type T (T must be registered). Awake and OnEnable run at once when
    /// the object is active.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponentByType(typeid(T)));
    }
    Component* AddComponentByType(const std::type_info& type);
    Component* AddComponentByName(std::string_view typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Adds a component without waking it (scene building and copies); it wakes with its
    /// object.
    Component* AttachDormant(std::unique_ptr<Component> c, const std::string* typeName) {
        return Attach(std::move(c), typeName, false);
    }
    /// Not yet woken (being built) or a prototype: no callbacks run on it.
    bool isDormant() const { return dormant_; }

    /// Calls the message handler `name` on every component of this object. Returns true when
    /// some component handled it.
    bool SendMessage(std::string_view name, const MessageTable::Arg& arg = {});

  private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend const std::shared_ptr<detail::Anchor>& detail::AnchorOf(const GameObject*);
    friend const std::shared_ptr<detail::Anchor>& detail::AnchorOf(const Transform*);

    Component* Attach(std::unique_ptr<Component> c, const std::string* typeName, bool wake);
    void UpdateActiveInHierarchy(bool parentActive);

    Engine* engine_;
    std::shared_ptr<detail::Anchor> anchor_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool prototype_ = false;
    bool dormant_ = false;
    bool persistent_ = false;
    size_t index_ = 0;  // position in the engine's object table
};

// ---- template definitions -------------------------------------------------------------

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
    for (auto& c : components_)
        if (!c->destroyed_)
            if (auto* t = FastCast<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children())
        child->gameObject().AppendComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

namespace detail {
template <class T>
constexpr const char* RefWants() {
    if constexpr (std::is_same_v<T, GameObject>)
        return "GameObject";
    else if constexpr (std::is_same_v<T, Transform>)
        return "Transform";
    else
        return "Component";
}

template <class T>
class RefSlotOf final : public RefSlot {
  public:
    explicit RefSlotOf(Ref<T>& ref) : ref_(ref) {}
    GameObject* Target() const override {
        T* t = ref_.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return t;
        else
            return &t->gameObject();
    }
    bool Assign(GameObject* object) override {
        if (!object) {
            ref_.Reset();
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            ref_.Reset(object);
        } else if constexpr (std::is_same_v<T, Transform>) {
            ref_.Reset(&object->transform());
        } else {
            T* c = object->GetComponent<T>();
            if (!c) return false;
            ref_.Reset(c);
        }
        return true;
    }
    const char* Wants() const override { return RefWants<T>(); }

  private:
    Ref<T>& ref_;
};

template <class T>
class RefListSlotOf final : public RefListSlot {
  public:
    explicit RefListSlotOf(std::vector<Ref<T>>& list) : list_(list) {}
    size_t Size() const override { return list_.size(); }
    void Resize(size_t n) override { list_.resize(n); }
    RefSlot& At(size_t i) override {
        slot_.emplace(list_[i]);
        return *slot_;
    }
    const char* Wants() const override { return RefWants<T>(); }

  private:
    struct Holder {
        std::unique_ptr<RefSlotOf<T>> p;
        void emplace(Ref<T>& r) { p = std::make_unique<RefSlotOf<T>>(r); }
        RefSlotOf<T>& operator*() { return *p; }
    };
    std::vector<Ref<T>>& list_;
    Holder slot_;
};
}  // namespace detail

template <class T>
void FieldVisitor::Field(const char* name, Ref<T>& ref) {
    detail::RefSlotOf<T> slot(ref);
    RefField(name, slot);
}

template <class T>
void FieldVisitor::Field(const char* name, std::vector<Ref<T>>& refs) {
    detail::RefListSlotOf<T> slot(refs);
    RefListField(name, slot);
}

template <class T>
void FieldVisitor::Field(const char* name, Ref<T>& ref, OptionalRef) {
    detail::RefSlotOf<T> slot(ref);
    slot.SetOptional(true);
    RefField(name, slot);
}

template <class T>
void FieldVisitor::Field(const char* name, std::vector<Ref<T>>& refs, OptionalRef) {
    detail::RefListSlotOf<T> slot(refs);
    slot.SetOptional(true);
    RefListField(name, slot);
}

}  // namespace pelmora
