#include "flow/LevelSwap.h"

#include <string>

#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {

platform::SceneManager& Scenes(platform::World& world) {
    auto* scenes = world.Get<platform::SceneManager>();
    if (!scenes) throw platform::InvalidOperationError("no scene manager in this world");
    return *scenes;
}

void DeleteAllSaved() {
    platform::ISettingsStore* store = platform::ISettingsStore::Current();
    if (!store) throw platform::InvalidOperationError("no settings store installed");
    store->DeleteAll();
}

// Wipes every saved key and loads the scene at `buildIndex`. The old scene's
// components save as they go away (the wallet writes its balance when it is
// disabled), so the store is wiped again once they are gone, before the new
// scene reads it; otherwise the wipe would leave the old balance behind.
void WipeAndLoad(platform::World& world, platform::SceneManager& scenes, int buildIndex) {
    DeleteAllSaved();
    scenes.LoadScene(buildIndex);  // checks the scene; an error leaves everything as it is
    const std::string name = scenes.SceneNameAt(buildIndex);
    world.RequestSceneChange([&scenes, name](platform::World&) {
        try {
            DeleteAllSaved();
            scenes.LoadSceneNow(name);  // the old scene is already gone
        } catch (const std::exception& e) {
            platform::Log().error("loading scene '{}' after wiping saved progress failed: {}", name, e.what());
        }
    });
}

}  // namespace

// A scene outside the list (a test scene) has no build index: both controls
// just reload it by name.
void LevelSwap::Next() {
    platform::SceneManager& scenes = Scenes(GetWorld());
    const int index = scenes.ActiveSceneIndex();
    if (index < 0) {
        scenes.LoadScene(scenes.ActiveSceneName());
    } else if (index > 2) {
        WipeAndLoad(GetWorld(), scenes, 0);
    } else {
        scenes.LoadScene(index);
    }
}

void LevelSwap::Prev() {
    platform::SceneManager& scenes = Scenes(GetWorld());
    const int index = scenes.ActiveSceneIndex();
    if (index < 0) {
        scenes.LoadScene(scenes.ActiveSceneName());
    } else if (index < 1) {
        WipeAndLoad(GetWorld(), scenes, 3);
    } else {
        scenes.LoadScene(index);
    }
}
