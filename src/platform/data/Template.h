#pragma once
// A template: one object tree read from a file under assets/ (see
// SceneBuilder.h for the format), copied into the world by `Instantiate`.
// Creators copy items, spawners soldiers, weapons projectiles this way.
//
// Its designer values can be read without making a copy in the game (the
// enemy pool asks a soldier template for its troops type):
//
//     const Soldier& s = tpl.Inspect<Soldier>();         // the root's Soldier
//     if (auto* gun = tpl.Peek<Weapon>("Body/Gun")) ...  // or null when absent
//
// The first such question builds the template once into a private world
// where nothing runs (no hook of those components ever runs, not even Awake),
// and every later question reads that same copy: the values are exactly what
// the file, its nested templates and their overrides say.
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/Errors.h"
#include "platform/data/Json.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/GameObject.h"

namespace platform {

class AssetCache;
class Transform;
class World;

class Template final : public Asset {
public:
    Template(AssetCache& cache, Json root);
    ~Template() override;

    /// The root object's JSON, as written in the file.
    const Json& Root() const { return root_; }
    /// The cache the template's own asset references and nested templates come from.
    AssetCache& Cache() const { return *cache_; }
    /// Name of the root object.
    std::string RootName() const;
    /// Copies made of this template so far.
    std::uint64_t Instantiations() const { return instantiations_; }
    /// Templates of the process copied at least once. A template's first copy
    /// fills caches (its nested templates, assets) and may allocate where later
    /// copies do not: benchmarks tell such frames apart by this count.
    static std::uint64_t FirstInstantiations();
    /// Templates of the process whose prototype (the copy Peek reads) has
    /// been built: the first question to a template builds the whole tree,
    /// as a first copy does, so benchmarks count it as a first use too.
    static std::uint64_t PrototypesBuilt();

    /// The first component of type T on the object at `path` below the
    /// template's root ("" is the root, "Body/Gun" a descendant), read-only;
    /// null when there is no such object or component.
    template <class T>
    const T* Peek(const std::string& path = "") const {
        GameObject* go = PrototypeAt(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    /// The root of the copy Peek reads (built on the first question), for
    /// code that compares a copy with its template (TemplatePool).
    const GameObject& Prototype() const { return *PrototypeAt(""); }
    /// As Peek, and a DataError naming the template, the path and the type
    /// when it is absent (a template that lacks what the game needs is broken data).
    template <class T>
    const T& Inspect(const std::string& path = "") const {
        if (const T* c = Peek<T>(path)) return *c;
        throw DataError(MissingMessage(path, typeid(T).name()));
    }

private:
    friend GameObject* Instantiate(World&, const Template&, Transform*);
    friend GameObject* Instantiate(World&, const Template&, Transform*, const glm::vec3&, const glm::quat&);
    void CountInstantiation() const;
    GameObject* PrototypeAt(const std::string& path) const;
    std::string MissingMessage(const std::string& path, const char* typeName) const;

    AssetCache* cache_;
    Json root_;
    // Built on the first Peek (see above); mutable because asking is reading.
    mutable std::unique_ptr<World> prototypeWorld_;
    mutable GameObject* prototype_ = nullptr;
    mutable std::uint64_t instantiations_ = 0;
};

/// Builds a copy of `tpl` under `parent` (a root when null), keeping the
/// template's own local placement. The tree is built inside a load batch, so
/// every component runs Awake and OnEnable at once (when active) and Start
/// before its first Update. Returns the root object.
GameObject* Instantiate(World& world, const Template& tpl, Transform* parent = nullptr);
/// As above, placed at a world `position` and `rotation`.
GameObject* Instantiate(World& world, const Template& tpl, Transform* parent, const glm::vec3& position,
                        const glm::quat& rotation);

}  // namespace platform
