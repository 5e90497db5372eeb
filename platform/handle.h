// Safe references between scene objects and components.
//
// A Ref<T> points at a GameObject, a Transform or a Component. When the target is destroyed
// the reference reads as empty (nullptr), never as a dangling pointer. Class-wide `instance`
// slots are such references too.
#pragma once

#include <cstddef>
#include <memory>

namespace pelmora {

class GameObject;
class Component;
class Transform;

namespace detail {
/// Shared between an object and every reference to it; cleared when the object goes away.
struct Anchor {
    bool alive = true;
};
const std::shared_ptr<Anchor>& AnchorOf(const GameObject* object);
const std::shared_ptr<Anchor>& AnchorOf(const Component* component);
const std::shared_ptr<Anchor>& AnchorOf(const Transform* transform);
}  // namespace detail

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : anchor_(other.anchor()), ptr_(other.raw()) {}

    /// The target, or nullptr once it has been destroyed (or when never set).
    T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void Reset(T* target = nullptr) {
        if (target) {
            anchor_ = detail::AnchorOf(target);
            ptr_ = target;
        } else {
            anchor_.reset();
            ptr_ = nullptr;
        }
    }

    // For conversions between Ref types; not for general use.
    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }
    T* raw() const { return ptr_; }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace pelmora
