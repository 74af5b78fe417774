#pragma once
// Loading one scene file (assets/scenes/NAME.json) into a world.
#include <string>
#include <vector>

namespace platform {

class AssetCache;
class GameObject;
class World;

/// "scenes/NAME.json" for a scene name.
std::string ScenePath(const std::string& sceneName);

/// Checks a whole scene file (JSON, components, fields, references, templates)
/// by building it where nothing runs; `world`-free. Throws DataError.
void ValidateScene(AssetCache& assets, const std::string& path);

/// Builds a scene file into `world` inside a load batch: when the batch ends,
/// every component of the active objects runs Awake and OnEnable, and Start
/// only later. On a DataError nothing of the file stays in the world (the
/// partial tree is deactivated before it wakes and destroyed). Returns the
/// scene's top-level objects.
std::vector<GameObject*> LoadSceneFile(World& world, AssetCache& assets, const std::string& path);

}  // namespace platform
