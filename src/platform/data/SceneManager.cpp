#include "platform/data/SceneManager.h"

#include <algorithm>
#include <cctype>

#include "platform/base/BlockPool.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace platform {

SceneManager::SceneManager(World& world, AssetCache& assets) : SceneManager(world, assets, ReadSceneList(assets)) {}

SceneManager::SceneManager(World& world, AssetCache& assets, std::vector<std::string> sceneList)
    : world_(world), assets_(assets), list_(std::move(sceneList)) {
    world_.Provide<SceneManager>(this);
}

SceneManager::~SceneManager() {
    if (world_.Get<SceneManager>() == this) world_.Provide<SceneManager>(nullptr);
}

bool SceneManager::IsValidSceneName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char ch) {
        return std::isalnum(ch) || ch == '_' || ch == '-' || ch == '.';
    });
}

std::vector<std::string> SceneManager::ReadSceneList(AssetCache& assets, const std::string& path) {
    const Json& doc = assets.ReadJson(path);
    if (!doc.is_array() || doc.empty())
        throw DataError(path + ": the scene list must be a non-empty array of scene names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& e = doc[i];
        const std::string where = path + ": entry " + std::to_string(i);
        if (!e.is_string()) throw DataError(where + " must be a scene name (a string), got " + JsonKindName(e));
        const std::string name = e.get<std::string>();
        if (!IsValidSceneName(name)) throw DataError(where + ": '" + name + "' is not a valid scene name");
        if (std::find(names.begin(), names.end(), name) != names.end())
            throw DataError(where + ": scene '" + name + "' is listed twice");
        names.push_back(name);
    }
    return names;
}

const std::string& SceneManager::SceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount()) throw ArgumentOutOfRangeError("sceneBuildIndex");
    return list_[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(list_.begin(), list_.end(), name);
    return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void SceneManager::Check(const std::string& name) {
    if (!IsValidSceneName(name)) throw DataError("'" + name + "' is not a valid scene name");
    if (checked_.count(name)) return;
    ValidateScene(assets_, ScenePath(name));
    checked_.insert(name);
}

void SceneManager::LoadScene(const std::string& name) {
    Check(name);
    world_.RequestSceneChange([this, name](World&) {
        try {
            Build(name);
        } catch (const std::exception& e) {
            // The file was checked when asked for; this only happens if it
            // changed on disk meanwhile. The world stays empty rather than half built.
            Log().error("loading scene '{}' failed: {}", name, e.what());
        }
    });
}

void SceneManager::LoadScene(int buildIndex) { LoadScene(SceneNameAt(buildIndex)); }

void SceneManager::LoadSceneNow(const std::string& name) {
    Check(name);
    world_.DestroyAll();
    Build(name);
}

// A scene that asks for another while it wakes (a tutorial level already
// completed) is replaced at once: none of its Start hooks runs, its navmesh is
// not baked and nobody hears that it loaded. A chain of such scenes longer
// than the scene list is a cycle; the last one then stays.
void SceneManager::Build(const std::string& name) {
    activeName_ = name;
    activeIndex_ = BuildIndexOf(name);
    LoadSceneFile(world_, assets_, ScenePath(name));
    if (world_.SceneChangePending()) {
        if (forwardDepth_ < static_cast<int>(list_.size())) {
            ++forwardDepth_;
            world_.RunPendingSceneChange();
            --forwardDepth_;
            return;
        }
        Log().error("scene '{}' forwards to another while loading, in a cycle; it stays", name);
        world_.CancelSceneChange();
    }
    world_.NotifySceneLoaded();
    // Spare recycled blocks now, so that the level's first lives of soldiers
    // and shots (their events' first handlers, their routines) take no heap.
    BlockPool::Shared().TopUp();
    SceneLoaded.Raise(activeName_, activeIndex_);
}

}  // namespace platform
