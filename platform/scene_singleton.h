// SceneSingleton<T>: a component of which a scene holds one.
//
// Instance() returns the class-wide slot; when it is empty it looks for a component of that
// type in the loaded scene, and when there is none it logs "<Type> is nothing" and makes an
// object named after the type carrying a new one. A second component of the type destroys
// itself when it is created. A class derives from it as `class Foo : public SceneSingleton<Foo>`
// and, if it overrides Awake, calls SceneSingleton<Foo>::Awake() first.
#pragma once

#include <string>
#include <typeinfo>

#include "platform/engine.h"

namespace pelmora {

template <class T>
class SceneSingleton : public Component {
  public:
    /// The one component of type T, found or made as described above.
    static T* Instance(Engine& engine) {
        if (T* t = slot_.get()) return t;
        if (T* t = engine.FindObjectOfType<T>()) {
            slot_ = t;
            return t;
        }
        const std::string* registered = engine.registry().NameOf(typeid(T));
        std::string name = registered ? *registered : typeid(T).name();
        engine.log().Info(name + " is nothing");
        return engine.CreateObject(name)->template AddComponent<T>();
    }
    /// The slot as it is, without searching or creating.
    static T* Existing() { return slot_.get(); }

    void Awake() override {
        if (slot_ && slot_.get() != this) {
            engine().Destroy(this);
            return;
        }
        slot_ = static_cast<T*>(this);
    }

  private:
    static inline Ref<T> slot_;
};

}  // namespace pelmora
