#pragma once
// Component types by name, for scene and template files. Each game folder has
// one registration function (e.g. RegisterStacksComponents) that the app and
// the tests call; registering twice is harmless.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/runtime/GameObject.h"

namespace platform {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        HookMask hooks = 0;
    };

    static ComponentRegistry& Global();

    template <class T>
    void Register(const std::string& name) {
        byType_[std::type_index(typeid(T))] = name;
        // The entry's name string is kept when registering again: components
        // made earlier point at it as their type name.
        Entry& e = byName_[name];
        if (e.name.empty()) e.name = name;
        e.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        e.hooks = HookMaskOf<T>();
    }

    const Entry* Find(const std::string& name) const;
    /// Registered name of a component's dynamic type, or null.
    const std::string* NameOf(const Component& c) const;
    /// Adds a registered component to `go` by name; null when unknown.
    Component* Add(GameObject* go, const std::string& name) const;
    const std::map<std::string, Entry>& All() const { return byName_; }

private:
    std::map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace platform
