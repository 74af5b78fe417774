#pragma once
// The project's names of the 32 item layers (tuning asset "StackableLayers").
// Authoring aid only: the level editor shows these names in place of bare
// layer numbers on fields that hold a layer (such fields carry the comment
// "holds a layer, named by StackableLayers"). No game code reads layer
// names at run time.
//
// Layer 0 is always "Default Stackable": the entry is overwritten whenever
// the asset is created or read. A file may list fewer than 32 names (the
// rest stay empty); more than 32 is a DataError.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Asset.h"

namespace Velmor::IdleGame {

class StackableLayers : public platform::Asset {
public:
    /// Where the project keeps its one instance (under assets/).
    static constexpr const char* AssetPath = "settings/StackableLayers.json";
    static constexpr std::int32_t LayersCount = 32;
    static constexpr const char* DefaultLayerName = "Default Stackable";

    StackableLayers();

    void Reflect(platform::FieldVisitor& v) override;

    /// The non-empty names in layer order (positions are not layer numbers).
    std::vector<std::string> Layers() const;
    /// All 32 entries, empty ones included.
    const std::vector<std::string>& AllLayers() const { return _layers; }
    /// The name of `layer`; IndexOutOfRangeError outside 0-31.
    const std::string& LayerToName(std::int32_t layer) const;
    /// The lowest layer named exactly `name` (case-sensitive), or -1.
    std::int32_t NameToLayer(const std::string& name) const;

    /// Sets one name (authoring and tests); layer 0 keeps its fixed name.
    void SetLayerName(std::int32_t layer, std::string name);

private:
    void Normalize();

    std::vector<std::string> _layers;  ///< exactly 32 display names
};

}  // namespace Velmor::IdleGame
