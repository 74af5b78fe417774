#include "flow/LevelSwap.h"

#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneManager.h"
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

}  // namespace

// A scene outside the list (a test scene) has no build index: both controls
// just reload it by name.
void LevelSwap::Next() {
    platform::SceneManager& scenes = Scenes(GetWorld());
    const int index = scenes.ActiveSceneIndex();
    if (index < 0) {
        scenes.LoadScene(scenes.ActiveSceneName());
    } else if (index > 2) {
        DeleteAllSaved();
        scenes.LoadScene(0);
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
        DeleteAllSaved();
        scenes.LoadScene(3);
    } else {
        scenes.LoadScene(index);
    }
}
