/*
 * Builds a scene file either into a throwaway world, to check it, or into a real one inside a load
 * batch. Both read the JSON before creating anything, so an unreadable file leaves the target
 * world untouched.
 */
#include "platform/data/SceneFile.h"

#include "platform/data/AssetCache.h"
#include "platform/data/SceneBuilder.h"
#include "platform/runtime/World.h"

namespace platform {

std::string ScenePath(const std::string& sceneName) { return "scenes/" + sceneName + ".json"; }

void ValidateScene(AssetCache& assets, const std::string& path) {
    const Json& doc = assets.ReadJson(path);
    World scratch;
    GameObject* holder = scratch.CreateObject("(scene check)");
    holder->SetActive(false);
    // The inactive holder keeps the components from waking. No Discard is needed on error, as the
    // scratch world goes away with this function.
    SceneBuilder(scratch, assets).BuildScene(doc, path, holder->GetTransform());
}

std::vector<GameObject*> LoadSceneFile(World& world, AssetCache& assets, const std::string& path) {
    const Json& doc = assets.ReadJson(path);
    SceneBuilder builder(world, assets);
    world.BeginBatch();
    std::vector<GameObject*> tops;
    try {
        tops = builder.BuildScene(doc, path, nullptr);
    } catch (...) {
        // Must come before EndBatch, which would otherwise wake the partial tree.
        builder.Discard();
        world.EndBatch();
        throw;
    }
    world.EndBatch();
    return tops;
}

}  // namespace platform
