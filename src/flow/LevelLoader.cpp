#include "flow/LevelLoader.h"

#include "flow/Levels.h"
#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneManager.h"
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
    if (!store.HasKey(LastLoadedLevelNameKey)) return Levels().FirstLevel();
    return store.GetString(LastLoadedLevelNameKey);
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
