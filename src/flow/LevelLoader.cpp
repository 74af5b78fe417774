#include "flow/LevelLoader.h"

#include "flow/Levels.h"
#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

platform::ISettingsStore& Store() {
    platform::ISettingsStore* store = platform::ISettingsStore::Current();
    if (!store) throw platform::InvalidOperationError("no settings store installed");
    return *store;
}

platform::SceneManager& Scenes(platform::World& world) {
    auto* scenes = world.Get<platform::SceneManager>();
    if (!scenes) throw platform::InvalidOperationError("no scene manager in this world");
    return *scenes;
}

}  // namespace

std::string LevelLoader::GetLastLoadedLevelName() const {
    platform::ISettingsStore& store = Store();
    const Levels levels;
    if (!store.HasKey(LastLoadedLevelNameKey)) return levels.FirstLevel();
    // A stored value that names no level (an outside edit, a renamed level)
    // would leave the player in the empty start-up scene for good: start the
    // first level instead and say so. The key itself is left as it is.
    if (store.HoldsInt(LastLoadedLevelNameKey)) {
        platform::Log().warn("stored level under '{}' is the integer {}, not a level name; starting {}",
                             LastLoadedLevelNameKey, store.GetInt(LastLoadedLevelNameKey), levels.FirstLevel());
        return levels.FirstLevel();
    }
    std::string name = store.GetString(LastLoadedLevelNameKey);
    if (!levels.Contains(name)) {
        platform::Log().warn("stored level '{}' under '{}' is not a level; starting {}", name, LastLoadedLevelNameKey,
                             levels.FirstLevel());
        return levels.FirstLevel();
    }
    return name;
}

void LevelLoader::SetLastLoadedLevelName(const std::string& name) { Store().SetString(LastLoadedLevelNameKey, name); }

void LevelLoader::LoadCurrentLevel() { Scenes(GetWorld()).LoadScene(GetLastLoadedLevelName()); }

void LevelLoader::LoadNextLevel() {
    platform::SceneManager& scenes = Scenes(GetWorld());
    const std::string next = Levels().FindNextLevel(scenes.ActiveSceneName());
    // Stored before loading, so a restart during or after the load opens it.
    SetLastLoadedLevelName(next);
    scenes.LoadScene(next);
}
