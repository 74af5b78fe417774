#pragma once
// One carried item: its kind (the layer, 0-31; which number means money or
// ammunition is scene data) and the scene object that shows it.
#include <cstdint>

#include "platform/base/Event.h"

namespace platform {
class Transform;
class Material;
}  // namespace platform

namespace Velmor::IdleGame::Model {

class StackableObject {
public:
    /// `view` is the transform of the scene object that shows the item. It is
    /// not owned: the scene object lives and dies with the engine, and the
    /// item's presenter (a component on that object) owns this model, so the
    /// pointer is valid for the model's whole life.
    StackableObject(platform::Transform* view, std::int32_t layer) : _view(view), _layer(layer) {}
    StackableObject(const StackableObject&) = delete;
    StackableObject& operator=(const StackableObject&) = delete;

    /// The item turned into another kind: (new layer, material to show it
    /// with, may be null).
    platform::Event<std::int32_t, const platform::Material*> LayerChanged;

    std::int32_t Layer() const { return _layer; }
    /// Transform of the scene object that shows the item; set once.
    platform::Transform* View() const { return _view; }

    /// Sets the layer and raises LayerChanged, even when the layer stays the
    /// same. Stacks holding the item keep it whatever their masks accept.
    void ChangeLayer(std::int32_t layer, const platform::Material* material);
    /// A new life of the same scene object (a pooled copy): `layer` again,
    /// without a LayerChanged; the handlers of the last life are gone.
    void Reuse(std::int32_t layer) { _layer = layer; }

private:
    platform::Transform* const _view;
    std::int32_t _layer;
};

}  // namespace Velmor::IdleGame::Model
