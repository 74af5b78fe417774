/*
 * Turns a list of layer names and rows of allowed partners into one 32-bit mask per layer, where a
 * name's position in the list is both its layer number and its bit. Loading or constructing from
 * names runs Build, which validates the names before any mask is written; later lookups read only
 * the names and masks. Masks are kept symmetric: each write of bit b into mask a is paired with
 * bit a into mask b. Bad names end in a DataError raised through Fail.
 */
#include "platform/physics/CollisionLayers.h"

#include <algorithm>

#include "platform/base/Errors.h"

namespace platform {

namespace {
constexpr const char* kEveryLayer = "*";
// Needs 0 ≤ layer ≤ 31; the unsigned 1 keeps the shift to bit 31 well defined.
constexpr std::uint32_t Bit(int layer) { return 1u << static_cast<unsigned>(layer); }
}  // namespace

void CollisionLayers::Row::Reflect(FieldVisitor& v) {
    Field(v, "_layer", _layer);
    Field(v, "_with", _with);
}

CollisionLayers::CollisionLayers() : names_{kDefaultLayer} { masks_[0] = Bit(0); }

// With no rows, Build leaves the masks at zero, so the loop adds Default's row and column.
// {"Wall"} becomes Default, Wall with masks 0b11 and 0b01.
CollisionLayers::CollisionLayers(std::vector<std::string> names) : names_(std::move(names)) {
    Build();
    for (int i = 0; i < LayerCount(); ++i) {
        masks_[0] |= Bit(i);
        masks_[static_cast<std::size_t>(i)] |= Bit(0);
    }
}

void CollisionLayers::Reflect(FieldVisitor& v) {
    Field(v, "_layers", names_);
    Field(v, "_interactions", rows_);
    // Must follow both fields, since Build resolves the rows against the names.
    Build();
}

const std::string& CollisionLayers::LayerName(int layer) const {
    if (layer < 0 || layer >= LayerCount())
        throw IndexOutOfRangeError("collision layer " + std::to_string(layer) + " is not one of the " +
                                   std::to_string(LayerCount()) + " layers");
    return names_[static_cast<std::size_t>(layer)];
}

int CollisionLayers::NameToLayer(std::string_view name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// A layer out of range gets an empty mask, so it interacts with nothing instead of throwing.
std::uint32_t CollisionLayers::InteractionMask(int layer) const {
    return (layer >= 0 && layer < LayerCount()) ? masks_[static_cast<std::size_t>(layer)] : 0u;
}

// Both names are resolved first, so an unknown one throws with the masks untouched. The rows are
// not updated: the next Build discards this change.
void CollisionLayers::SetInteract(std::string_view a, std::string_view b, bool interact) {
    const int la = Require(a, "SetInteract");
    const int lb = Require(b, "SetInteract");
    auto& ma = masks_[static_cast<std::size_t>(la)];
    auto& mb = masks_[static_cast<std::size_t>(lb)];
    if (interact) {
        ma |= Bit(lb);
        mb |= Bit(la);
    } else {
        ma &= ~Bit(lb);
        mb &= ~Bit(la);
    }
}

// Checks the names, then turns the rows into the symmetric masks.
void CollisionLayers::Build() {
    if (std::find(names_.begin(), names_.end(), kDefaultLayer) == names_.end())
        names_.insert(names_.begin(), kDefaultLayer);
    // Counted after the insertion above: 32 names without Default make 33 and fail.
    if (names_.size() > static_cast<std::size_t>(kMaxLayers))
        Fail("_layers", "at most 32 layers, got " + std::to_string(names_.size()));
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string where = "_layers[" + std::to_string(i) + "]";
        if (names_[i].empty() || names_[i] == kEveryLayer) Fail(where, "a layer needs a name other than \"\" or \"*\"");
        // Searches only the entries before i, so the error points at the repeat.
        if (std::find(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(i), names_[i]) !=
            names_.begin() + static_cast<std::ptrdiff_t>(i))
            Fail(where, "layer '" + names_[i] + "' is listed twice");
    }
    // Colliders without a layer are on layer 0, so it must be Default.
    if (names_[0] != kDefaultLayer) Fail("_layers", "\"Default\" must be the first layer");

    // Rows only ever add bits, so old ones must be cleared first.
    masks_.fill(0u);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const std::string where = "_interactions[" + std::to_string(r) + "]";
        const int a = Require(rows_[r]._layer, where + "._layer");
        for (std::size_t k = 0; k < rows_[r]._with.size(); ++k) {
            const std::string& other = rows_[r]._with[k];
            if (other == kEveryLayer) {
                // Includes b == a, so "*" also lets the layer meet itself.
                for (int b = 0; b < LayerCount(); ++b) {
                    masks_[static_cast<std::size_t>(a)] |= Bit(b);
                    masks_[static_cast<std::size_t>(b)] |= Bit(a);
                }
                continue;
            }
            const int b = Require(other, where + "._with[" + std::to_string(k) + "]");
            masks_[static_cast<std::size_t>(a)] |= Bit(b);
            masks_[static_cast<std::size_t>(b)] |= Bit(a);
        }
    }
}

int CollisionLayers::Require(std::string_view name, const std::string& where) const {
    const int layer = NameToLayer(name);
    if (layer < 0) Fail(where, "unknown collision layer '" + std::string(name) + "'");
    return layer;
}

void CollisionLayers::Fail(const std::string& where, const std::string& problem) const {
    const std::string file = Path().empty() ? std::string("CollisionLayers") : Path();
    throw DataError(file + ": field '" + where + "': " + problem);
}

}  // namespace platform
