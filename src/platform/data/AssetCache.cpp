/*
 * Turns asset paths into checked objects that stay at a fixed address. Load looks in the cache,
 * then parses the file and uses its "type" key to choose between a typed asset and a template.
 * Both routes enter the new asset in the map before checking it, because reading its fields or
 * building its tree can call back into this cache for other paths or the same one. If the check
 * throws, the entry leaves the map but the object is kept, and the error goes on to the caller.
 */
#include "platform/data/AssetCache.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/data/JsonFieldReader.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/Template.h"
#include "platform/runtime/World.h"

namespace platform {

AssetCache::AssetCache(std::filesystem::path root) : root_(std::move(root)) {}

AssetCache::~AssetCache() = default;

void AssetCache::CheckPath(const std::string& path) {
    auto refuse = [&](const char* why) { throw DataError("'" + path + "': " + why); };
    if (path.empty()) refuse("empty asset path");
    // Refusing ':' as well as a leading '/' also stops drive paths such as "C:/x", which would
    // replace the root when joined to it.
    if (path.front() == '/' || path.find('\\') != std::string::npos || path.find(':') != std::string::npos)
        refuse("asset paths are relative to the assets folder and use '/'");
    std::size_t start = 0;
    // The loop runs while start is at most the size, so that a trailing slash is seen: for "a/"
    // the second round starts at 2 and finds an empty part. For "a/b" the parts are "a" and "b",
    // then start is 4 and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") refuse("asset paths may not contain empty, '.' or '..' parts");
        start = slash + 1;
    }
}

Json AssetCache::ParseFile(const std::string& path) const {
    CheckPath(path);
    const std::filesystem::path full = root_ / path;
    std::ifstream in(full, std::ios::binary);
    if (!in) throw DataError(path + ": file not found (looked for " + full.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::exception& e) {  // parse errors, and numbers beyond a double (out_of_range)
        throw DataError(path + ": not valid JSON: " + e.what());
    }
}

// The returned reference stays valid when more documents are read, since std::map does not move
// its elements. A file that fails to parse is not stored, so the next call reads it again.
const Json& AssetCache::ReadJson(const std::string& path) {
    if (auto it = documents_.find(path); it != documents_.end()) return it->second;
    Json doc = ParseFile(path);
    return documents_.emplace(path, std::move(doc)).first->second;
}

const Asset& AssetCache::Load(const std::string& path) {
    // An asset still being checked is handed out too: a template may point at
    // itself through an asset field (a soldier and its corpse), which is not
    // an inclusion.
    if (auto it = assets_.find(path); it != assets_.end()) return *it->second;
    Json doc = ParseFile(path);
    if (doc.is_object() && doc.contains("type")) return LoadTyped(path, doc);
    return LoadTemplate(path);
}

const Asset& AssetCache::LoadTyped(const std::string& path, const Json& doc) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            throw DataError(path + ": unknown key \"" + it.key() + "\" in an asset file");
    if (!doc["type"].is_string()) throw DataError(path + ": \"type\" must be a string");
    const std::string type = doc["type"].get<std::string>();
    std::unique_ptr<Asset> asset = AssetTypeRegistry::Global().Create(type);
    if (!asset) throw DataError(path + ": unknown asset type '" + type + "'");
    asset->SetPath(path);
    Asset& ref = *asset;
    // Entered before the fields are read, so a chain of asset fields that leads back to this path
    // gets this object instead of loading without end.
    assets_[path] = std::move(asset);
    try {
        static const Json kNoFields = Json::object();
        auto fields = doc.find("fields");
        JsonFieldReader reader(fields == doc.end() ? kNoFields : *fields, JsonFieldReader::Pass::Values,
                               FieldSource{path, "", type});
        reader.SetAssetResolver([this](const std::string& p) { return &Load(p); });
        reader.ForbidObjectRefs();
        reader.Read(ref);
        ref.Loaded();
    } catch (...) {
        // Kept alive (not freed): something loaded meanwhile may point at it.
        failed_.push_back(std::move(assets_[path]));
        assets_.erase(path);
        throw;
    }
    return ref;
}

const Template& AssetCache::LoadTemplate(const std::string& path) {
    // This test must come before the cache lookup, because a template under check is already in
    // the map and would be returned as if finished. When A includes B and B includes A, the list
    // holds A and B and the message shows "A -> B -> A".
    if (auto at = std::find(templatesLoading_.begin(), templatesLoading_.end(), path); at != templatesLoading_.end()) {
        std::string chain;
        for (auto it = at; it != templatesLoading_.end(); ++it) chain += *it + " -> ";
        throw DataError(path + ": template includes itself: " + chain + path);
    }
    if (auto it = assets_.find(path); it != assets_.end()) {
        if (auto* t = dynamic_cast<const Template*>(it->second.get())) return *t;
        throw DataError(path + ": is a tuning asset, not a template");
    }
    Json doc = ParseFile(path);
    if (!doc.is_object()) throw DataError(path + ": a template must be a JSON object, got " + JsonKindName(doc));
    if (doc.contains("type")) throw DataError(path + ": is a tuning asset, not a template");

    auto owned = std::make_unique<Template>(*this, std::move(doc));
    owned->SetPath(path);
    Template& tpl = *owned;
    assets_[path] = std::move(owned);
    // The path stays on this list just while its tree is built; success and failure both take it
    // off, or later loads would be refused as inclusions of themselves.
    templatesLoading_.push_back(path);
    try {
        // Build it once where nothing runs: an inactive holder in a scratch
        // world. Every error a copy could meet shows up here, at load.
        World scratch;
        GameObject* holder = scratch.CreateObject("(template check)");
        holder->SetActive(false);
        SceneBuilder(scratch, *this).BuildTemplate(tpl, path, holder->GetTransform());
    } catch (...) {
        templatesLoading_.pop_back();
        failed_.push_back(std::move(assets_[path]));
        assets_.erase(path);
        throw;
    }
    templatesLoading_.pop_back();
    return tpl;
}

}  // namespace platform
