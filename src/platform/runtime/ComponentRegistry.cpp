/*
 * Finds component types by registered name or by dynamic type, and builds them onto objects by
 * name.
 */
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const std::string* ComponentRegistry::NameOf(const Component& c) const {
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : &it->second;
}

Component* ComponentRegistry::Add(GameObject* go, const std::string& name) const {
    const Entry* e = Find(name);
    if (!e) return nullptr;
    // The component keeps this name pointer, so it must point into the map entry, which stays in
    // place as further types are registered.
    return go->AddComponent(e->create(), e->hooks, e->name.c_str());
}

}  // namespace platform
