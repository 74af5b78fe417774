#pragma once
// The component on every item's scene object: creates the item's model and
// shows its kind (swaps the mesh material when the kind changes).
#include <memory>

#include "model/StackableObject.h"
#include "platform/runtime/Component.h"

namespace platform {
class MeshRenderer;
class Material;
}  // namespace platform

namespace Velmor::IdleGame {

class StackableObjectPresenter : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Model::StackableObject* Stackable() const { return _stackable.get(); }
    int Layer() const { return _layer; }

private:
    void OnLayerChanged(int layer, const platform::Material* material);

    int _layer = 0;  ///< item kind, a stackable layer 0–31 (named in StackableLayers)
    std::unique_ptr<Model::StackableObject> _stackable;
    platform::MeshRenderer* _meshRenderer = nullptr;
};

}  // namespace Velmor::IdleGame
