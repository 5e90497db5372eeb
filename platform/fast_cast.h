// A dynamic_cast that remembers its answer for each concrete type.
//
// Component lookups (GetComponent, FindObjectsOfType, GetSystem) cast every candidate of a
// list; a failed dynamic_cast walks the whole class graph and compares type names, which made
// it the top cost of a frame. The answer only depends on the object's concrete type, so it is
// worked out once per (concrete type, target type) and then read back as a pointer offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace pelmora {

template <class T, class Base>
T* FastCast(Base* p) {
    if constexpr (std::is_base_of_v<T, Base>) {
        return p;
    } else {
        if (!p) return nullptr;
        struct Answer {
            const std::type_info* type;
            std::ptrdiff_t offset;  // kNot when the concrete type is no T
        };
        constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
        // Per thread, so engines on different threads never share a table unguarded.
        thread_local std::vector<Answer> answers;
        // Room for every type a scene meets, so a type first cast mid-level (a fighter joining,
        // a handler's first hit) adds its answer without growing the table.
        if (answers.capacity() == 0) answers.reserve(64);
        const std::type_info* type = &typeid(*p);
        char* bytes = reinterpret_cast<char*>(const_cast<std::remove_const_t<Base>*>(p));
        for (const Answer& a : answers)
            if (a.type == type)
                return a.offset == kNot ? nullptr : reinterpret_cast<T*>(bytes + a.offset);
        T* t = dynamic_cast<T*>(p);
        answers.push_back(
            {type,
             t ? reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(t)) - bytes : kNot});
        return t;
    }
}

}  // namespace pelmora
