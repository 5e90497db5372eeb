/*
 * Keeps two lookups over one set of entries: by name, to make a component or read its traits, and
 * by C++ type, to get back the registered name.
 */
#include "platform/registry.h"

#include <cassert>

#include "platform/object.h"

namespace pelmora {

void ComponentRegistry::AddFactory(std::string name, const std::type_info& type, Factory factory,
                                   ComponentTraits traits) {
    // When the name is already taken, try_emplace leaves the first entry as it is and sets
    // inserted to false.
    auto [it, inserted] = byName_.try_emplace(name, Entry{name, std::move(factory), traits});
    assert(inserted && "component registered twice");
    (void)inserted;
    // Points at the name inside the map entry; std::map never moves its nodes, so later
    // registrations keep this address valid.
    byType_[std::type_index(type)] = &it->second.name;
}

const ComponentTraits& ComponentRegistry::Traits(std::string_view name) const {
    // Static because a reference to it is returned; its default flags are all true, so an unknown
    // name counts as overriding every call.
    static const ComponentTraits all;
    auto it = byName_.find(name);
    return it == byName_.end() ? all : it->second.traits;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    return it->second.factory();
}

const std::string* ComponentRegistry::NameOf(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const std::string* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second.name;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : byName_) out.push_back(k);
    return out;
}

}  // namespace pelmora
