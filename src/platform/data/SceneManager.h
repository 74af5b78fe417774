#pragma once
// The scene list and scene loading, as a world service
// (`world.Get<platform::SceneManager>()`).
//
// The scene list is data: assets/scenes/scenes.json, a JSON array of scene
// names in build order, the start-up scene first. A scene NAME is the file
// assets/scenes/NAME.json. A scene not in the list can still be loaded by
// name (test scenes); its build index is then -1.
//
// `LoadScene` checks the whole file at once, so a broken or unknown scene is
// reported to the caller (DataError) and play goes on in the current scene.
// A good one replaces the current scene at the end of the frame: every
// object is destroyed, the new scene is built in a load batch (all Awake and
// OnEnable before any Start), then `World::NotifySceneLoaded` runs and
// `SceneLoaded` is raised. A scene that asks for another load while it wakes
// is replaced right away, before any of its Start hooks runs. Asking twice in one frame loads the last one asked.
// The active scene's name and index change when the new scene is built, so
// its components see them from Awake on.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/base/Event.h"

namespace platform {

class AssetCache;
class World;

class SceneManager {
public:
    /// Path of the scene list under the assets folder.
    static constexpr const char* kSceneListPath = "scenes/scenes.json";

    /// Reads the scene list from `assets` and provides itself on `world`.
    /// Throws DataError when the list is missing or malformed.
    SceneManager(World& world, AssetCache& assets);
    /// With an explicit list (tests).
    SceneManager(World& world, AssetCache& assets, std::vector<std::string> sceneList);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    /// Reads and checks a scene list: a non-empty array of distinct scene names.
    static std::vector<std::string> ReadSceneList(AssetCache& assets, const std::string& path = kSceneListPath);
    /// Scene names are file names: letters, digits, '_', '-', '.', not starting with '.'.
    static bool IsValidSceneName(const std::string& name);

    /// Replaces the current scene at the end of this frame. Throws DataError
    /// (nothing changes) when the scene cannot be loaded.
    void LoadScene(const std::string& name);
    /// By build index; ArgumentOutOfRangeError("sceneBuildIndex") when outside the list.
    void LoadScene(int buildIndex);
    /// Replaces the current scene right now (start-up, tools, tests). Not from
    /// inside a frame: components would be destroyed under the running loop.
    void LoadSceneNow(const std::string& name);

    const std::string& ActiveSceneName() const { return activeName_; }
    /// Build index of the active scene; -1 when it is not in the list or none is loaded.
    int ActiveSceneIndex() const { return activeIndex_; }
    int SceneCount() const { return static_cast<int>(list_.size()); }
    const std::string& SceneNameAt(int buildIndex) const;
    /// Build index of `name`, or -1.
    int BuildIndexOf(const std::string& name) const;
    const std::vector<std::string>& SceneList() const { return list_; }

    /// After a scene was built and woken: (name, build index).
    Event<const std::string&, int> SceneLoaded;

private:
    void Check(const std::string& name);
    void Build(const std::string& name);

    World& world_;
    AssetCache& assets_;
    std::vector<std::string> list_;
    std::unordered_set<std::string> checked_;  // scene files known to load
    std::string activeName_;
    int activeIndex_ = -1;
    int forwardDepth_ = 0;  // scenes replaced while waking, in the build running now
};

}  // namespace platform
