/*
 * Stores the new layer before raising LayerChanged, so handlers already read it through Layer().
 */
#include "model/StackableObject.h"

namespace Velmor::IdleGame::Model {

void StackableObject::ChangeLayer(std::int32_t layer, const platform::Material* material) {
    _layer = layer;
    LayerChanged.Raise(layer, material);
}

}  // namespace Velmor::IdleGame::Model
