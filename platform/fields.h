// Component fields, declared once.
//
// Each component lists its fields in one `Fields(FieldVisitor&)` function. The scene loader,
// template copies and the debug dump all walk the same list, so a field that loads also copies
// and prints. References to objects and components are written in files as paths and resolved
// after the whole scene is built. A reference field is required: a scene that leaves it empty
// has a content error, unless the field is declared optional (`v.Field("load", load,
// kOptional)`) because the component tolerates the hole.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace pelmora {

class GameObject;

/// Tag for a reference field that a scene may leave empty: `v.Field("load", load, kOptional)`.
struct OptionalRef {};
inline constexpr OptionalRef kOptional{};

/// Type-erased access to one Ref<T> field, so the visitor needs no template per target type.
class RefSlot {
  public:
    virtual ~RefSlot() = default;
    /// The object the reference points at (a component's or transform's object), or nullptr.
    virtual GameObject* Target() const = 0;
    /// Points the reference at `object` (or at its component of the slot's type). Returns false
    /// when the object lacks that component. nullptr clears the reference.
    virtual bool Assign(GameObject* object) = 0;
    /// What the slot wants: "GameObject", "Transform" or a component type name.
    virtual const char* Wants() const = 0;

    /// True when the field was declared with kOptional: an empty reference is no error.
    bool optional() const { return optional_; }
    void SetOptional(bool on) { optional_ = on; }

  private:
    bool optional_ = false;
};

/// A list of references (a list field of objects or transforms).
class RefListSlot {
  public:
    virtual ~RefListSlot() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual RefSlot& At(size_t i) = 0;
    virtual const char* Wants() const = 0;

    /// True when the list was declared with kOptional: it may be empty or hold empty entries.
    bool optional() const { return optional_; }
    void SetOptional(bool on) { optional_ = on; }

  private:
    bool optional_ = false;
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, std::vector<int>& v) = 0;
    virtual void Field(const char* name, std::vector<float>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    virtual void Field(const char* name, std::vector<Vec2>& v) = 0;
    virtual void Field(const char* name, std::vector<Vec3>& v) = 0;
    virtual void RefField(const char* name, RefSlot& slot) = 0;
    virtual void RefListField(const char* name, RefListSlot& slot) = 0;

    /// Enums are stored as their integer value.
    template <class E>
    requires std::is_enum_v<E>
    void Field(const char* name, E& e) {
        int v = int(e);
        Field(name, v);
        e = E(v);
    }
    template <class T>
    void Field(const char* name, Ref<T>& ref);
    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& refs);
    template <class T>
    void Field(const char* name, Ref<T>& ref, OptionalRef);
    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& refs, OptionalRef);
};

/// A visitor of the reference fields only: every plain field is passed over. Link, check and
/// list passes derive from it and override RefField and RefListField.
class RefFieldVisitor : public FieldVisitor {
  public:
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vec2&) override {}
    void Field(const char*, Vec3&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, std::vector<int>&) override {}
    void Field(const char*, std::vector<float>&) override {}
    void Field(const char*, std::vector<std::string>&) override {}
    void Field(const char*, std::vector<Vec2>&) override {}
    void Field(const char*, std::vector<Vec3>&) override {}
};

}  // namespace pelmora
