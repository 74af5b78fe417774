#include "stacks/StackableObjectPresenter.h"

#include "platform/present/MeshRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Velmor::IdleGame {

void StackableObjectPresenter::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_layer", _layer); }

void StackableObjectPresenter::Awake() {
    // A pooled item's next life keeps its model (and the storage of its
    // event), back at the kind the template gives it.
    if (_stackable) _stackable->Reuse(_layer);
    else _stackable = std::make_unique<Model::StackableObject>(GetTransform(), _layer);
    _meshRenderer = GetComponent<platform::MeshRenderer>();
}

void StackableObjectPresenter::OnEnable() {
    _stackable->LayerChanged.Add<&StackableObjectPresenter::OnLayerChanged>(this);
}

void StackableObjectPresenter::OnDisable() {
    _stackable->LayerChanged.Remove<&StackableObjectPresenter::OnLayerChanged>(this);
}

void StackableObjectPresenter::OnLayerChanged(int layer, const platform::Material* material) {
    _layer = layer;
    if (_meshRenderer) _meshRenderer->SetMaterial(material);
}

}  // namespace Velmor::IdleGame
