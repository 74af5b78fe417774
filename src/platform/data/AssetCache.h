#pragma once
// Owns every asset loaded during a run, by path under the assets folder:
// templates (object trees), tuning assets and materials. Each file is read,
// checked and created once; fields then hold plain `AssetRef<T>` pointers
// into the cache, valid until the cache goes (the end of the run).
//
// Asset files:
//   - {"type": "StackableLayers", "fields": {...}}: an asset of a type
//     registered with AssetTypeRegistry, its fields read with the designer
//     value reader (no references to scene objects: an asset has no scene).
//   - any other JSON object: a template, one object tree (see SceneBuilder.h).
//     A template is checked completely when loaded (every component, field,
//     reference and nested template), so instantiating it later cannot fail
//     on data. A template that includes itself, directly or through other
//     templates, is an error.
//
// Paths are relative to the assets folder and use "/" ("templates/Box.json");
// absolute paths and ".." are refused so data cannot reach outside it.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/data/Json.h"
#include "platform/runtime/Asset.h"

namespace platform {

class Template;

class AssetCache {
public:
    explicit AssetCache(std::filesystem::path root);
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    /// The asset at `path`, loading it on first use. Throws DataError.
    const Asset& Load(const std::string& path);
    /// As Load, and the asset must be a T.
    template <class T>
    const T& Load(const std::string& path) {
        const Asset& a = Load(path);
        if (auto* t = dynamic_cast<const T*>(&a)) return *t;
        throw DataError(path + ": asset is not of the expected type");
    }
    /// A template, fully checked. Throws DataError (also for self-inclusion).
    const Template& LoadTemplate(const std::string& path);

    /// A parsed JSON file (scenes, the scene list), read once. Throws DataError.
    const Json& ReadJson(const std::string& path);

    bool IsLoaded(const std::string& path) const { return assets_.count(path) != 0; }
    std::size_t Count() const { return assets_.size(); }

    /// Throws DataError unless `path` is a plain relative path inside the folder.
    static void CheckPath(const std::string& path);

private:
    Json ParseFile(const std::string& path) const;
    const Asset& LoadTyped(const std::string& path, const Json& doc);

    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::map<std::string, Json> documents_;
    std::vector<std::unique_ptr<Asset>> failed_;  // broken assets, kept so no pointer dangles
    std::vector<std::string> templatesLoading_;  // inclusion chain being checked
};

}  // namespace platform
