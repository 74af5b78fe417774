#pragma once
// Collision layers and which of them interact (tuning asset "CollisionLayers",
// kept at assets/settings/CollisionLayers.json).
//
// Every collider sits on one layer, named in scene data ("layer": "Wall";
// "Default" when not given). Two colliders meet only when their layers
// interact; a pair that meets is a trigger pair when either collider is a
// trigger and a collision pair otherwise. Layers that do not interact never
// form a Bullet broadphase pair at all: the matrix becomes each body's
// collision filter group (its layer's bit) and mask (the bits of the layers
// it interacts with).
//
// Asset file:
//   {"type": "CollisionLayers", "fields": {
//      "_layers": ["Default", "Ground", "Wall", "Player", ...],   // at most 32, "Default" first
//      "_interactions": [
//        {"_layer": "Default", "_with": ["*"]},                    // "*": every layer
//        {"_layer": "Player", "_with": ["Ground", "Wall", "Zone"]},
//        ...]}}
// The matrix is symmetric: a row of A naming B lets A and B interact, whether
// or not B's row names A. A pair that no row names does not interact. Without
// an asset there is one layer, "Default", which interacts with itself.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Asset.h"

namespace platform {

class CollisionLayers final : public Asset {
public:
    /// Where the project keeps its one instance (under assets/).
    static constexpr const char* AssetPath = "settings/CollisionLayers.json";
    static constexpr int kMaxLayers = 32;
    static constexpr const char* kDefaultLayer = "Default";

    /// Only "Default", interacting with itself.
    CollisionLayers();
    /// The named layers ("Default" is put first when missing), none interacting
    /// except Default with every one of them. Throws DataError for bad names.
    explicit CollisionLayers(std::vector<std::string> names);

    /// Reads "_layers" and "_interactions"; throws DataError naming the asset
    /// and the entry for an unknown, repeated or empty name, or too many layers.
    void Reflect(FieldVisitor& v) override;

    int LayerCount() const { return static_cast<int>(names_.size()); }
    /// Name of layer `layer` (0 … LayerCount() − 1); IndexOutOfRangeError outside.
    const std::string& LayerName(int layer) const;
    /// The layer named exactly `name`, or −1.
    int NameToLayer(std::string_view name) const;
    /// Bit i set: layer i interacts with `layer`.
    std::uint32_t InteractionMask(int layer) const;
    bool Interact(int a, int b) const { return (InteractionMask(a) >> b) & 1u; }
    /// Lets two named layers interact or not (code and tests); DataError for unknown names.
    void SetInteract(std::string_view a, std::string_view b, bool interact = true);

private:
    struct Row {
        std::string _layer;
        std::vector<std::string> _with;
        void Reflect(FieldVisitor& v);
    };
    void Build();
    int Require(std::string_view name, const std::string& where) const;
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const;

    std::vector<std::string> names_;
    std::vector<Row> rows_;
    std::array<std::uint32_t, kMaxLayers> masks_{};
};

}  // namespace platform
