#include "stacks/StackableObjectPresenter.h"

#include "platform/present/MeshRenderer.h"
#include "platform/runtime/GameObject.h"

namespace Velmor::IdleGame {

void StackableObjectPresenter::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_layer", _layer); }

void StackableObjectPresenter::Awake() {
    _stackable = std::make_unique<Model::StackableObject>(GetTransform(), _layer);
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
