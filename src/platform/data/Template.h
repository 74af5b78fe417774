#pragma once
// A template: one object tree read from a file under assets/ (see
// SceneBuilder.h for the format), copied into the world by `Instantiate`.
// Creators copy items, spawners soldiers, weapons projectiles this way.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/data/Json.h"
#include "platform/runtime/Asset.h"

namespace platform {

class AssetCache;
class GameObject;
class Transform;
class World;

class Template final : public Asset {
public:
    Template(AssetCache& cache, Json root) : cache_(&cache), root_(std::move(root)) {}

    /// The root object's JSON, as written in the file.
    const Json& Root() const { return root_; }
    /// The cache the template's own asset references and nested templates come from.
    AssetCache& Cache() const { return *cache_; }
    /// Name of the root object.
    std::string RootName() const;

private:
    AssetCache* cache_;
    Json root_;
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
