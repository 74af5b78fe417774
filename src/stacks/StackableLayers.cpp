/*
 * Keeps a table of exactly 32 strings indexed by layer number, with slot 0 forced to a fixed name.
 * Construction, reflection and renaming all end in Normalize, which restores both rules, so the
 * lookups need only a range check before indexing. Reflection goes through a small array adapter
 * that checks the entry count before it touches the stored names.
 */
#include "stacks/StackableLayers.h"

#include <algorithm>

#include "platform/base/Errors.h"

namespace Velmor::IdleGame {

namespace {

// Reads "_layers" like a plain string array but refuses more entries than
// there are layers, naming the asset file.
class LayerNames final : public platform::ArrayField {
public:
    LayerNames(std::vector<std::string>& names, const std::string& assetPath) : names_(names), path_(assetPath) {}
    std::size_t Size() const override { return names_.size(); }
    // The throw comes before the assign, so an oversized list leaves the old names intact. With n
    // = 3 the table still gets 32 blank slots, so no name from an earlier read survives.
    void Resize(std::size_t n) override {
        if (n > static_cast<std::size_t>(StackableLayers::LayersCount))
            throw platform::DataError((path_.empty() ? std::string("StackableLayers") : path_) +
                                      ": field '_layers': at most 32 layer names, got " + std::to_string(n));
        // Entries a short file leaves out read as empty names.
        names_.assign(static_cast<std::size_t>(StackableLayers::LayersCount), std::string());
    }
    void VisitElement(platform::FieldVisitor& v, std::size_t i) override { platform::Field(v, "", names_[i]); }

private:
    std::vector<std::string>& names_;
    const std::string& path_;
};

bool ValidLayer(std::int32_t layer) { return layer >= 0 && layer < StackableLayers::LayersCount; }

}  // namespace

StackableLayers::StackableLayers() : _layers(static_cast<std::size_t>(LayersCount)) { Normalize(); }

void StackableLayers::Reflect(platform::FieldVisitor& v) {
    LayerNames names(_layers, Path());
    v.VisitArray("_layers", names);
    // Puts the fixed name back over whatever was read into slot 0.
    Normalize();
}

std::vector<std::string> StackableLayers::Layers() const {
    std::vector<std::string> names;
    std::copy_if(_layers.begin(), _layers.end(), std::back_inserter(names),
                 [](const std::string& n) { return !n.empty(); });
    return names;
}

const std::string& StackableLayers::LayerToName(std::int32_t layer) const {
    if (!ValidLayer(layer)) throw platform::IndexOutOfRangeError();
    return _layers[static_cast<std::size_t>(layer)];
}

// An empty `name` matches the first unnamed slot, and gives -1 only when all 32 are named.
std::int32_t StackableLayers::NameToLayer(const std::string& name) const {
    auto it = std::find(_layers.begin(), _layers.end(), name);
    return it == _layers.end() ? -1 : static_cast<std::int32_t>(it - _layers.begin());
}

void StackableLayers::SetLayerName(std::int32_t layer, std::string name) {
    if (!ValidLayer(layer)) throw platform::IndexOutOfRangeError();
    _layers[static_cast<std::size_t>(layer)] = std::move(name);
    // A rename of layer 0 is accepted above and undone here.
    Normalize();
}

void StackableLayers::Normalize() {
    _layers.resize(static_cast<std::size_t>(LayersCount));
    _layers[0] = DefaultLayerName;
}

}  // namespace Velmor::IdleGame
