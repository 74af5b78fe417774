#include "stacks/StackZones.h"

#include <optional>
#include <string>

#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/Material.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "stacks/ItemFlight.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackableObjectPresenter.h"

namespace Velmor::IdleGame {

using Model::StackableObject;

namespace {
const char* const kCantRemove = "Can't remove object from stack";

// Index of the first item from the bottom of `from` that fits `into`, or -1.
int FirstFitting(const StackPresenter& from, const StackPresenter& into) {
    const auto& data = from.Data();
    for (std::size_t i = 0; i < data.size(); ++i)
        if (into.CanAddToStack(data[i]->Layer())) return static_cast<int>(i);
    return -1;
}
}  // namespace

StackableObject* FindFromBottom(const StackPresenter& stack, const StackableLayerMask& layers) {
    for (StackableObject* item : stack.Data())
        if (layers.ContainsLayer(item->Layer())) return item;
    return nullptr;
}

namespace {
// First item from the top of `stack` whose layer is in `layers`, or null.
StackableObject* FindFromTop(const StackPresenter& stack, const StackableLayerMask& layers) {
    const auto& data = stack.Data();
    for (std::size_t i = data.size(); i-- > 0;)
        if (layers.ContainsLayer(data[i]->Layer())) return data[i];
    return nullptr;
}

// Whether `visitor` accepts the layer of some item of `stack` (a stack
// accepts exactly the layers of its mask).
bool AcceptsSome(const StackPresenter& visitor, const StackPresenter& stack) {
    return FindFromBottom(stack, visitor.StackableTypes()) != nullptr;
}
}  // namespace

// --- consumer -------------------------------------------------------------

void ObjectConsumerZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_selfStack", _selfStack);
}

bool ObjectConsumerZone::CanInteract(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    return self && enteredStack->Count() > 0 && FirstFitting(*enteredStack, *self) >= 0;
}

StackableObject* ObjectConsumerZone::MoveFirstFitting(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    const int index = self ? FirstFitting(*enteredStack, *self) : -1;
    if (index < 0) throw platform::InvalidOperationError();
    StackableObject* item = enteredStack->RemoveAt(index);
    self->AddToStack(item);
    return item;
}

void ObjectConsumerZone::InteractAction(StackPresenter* enteredStack) { MoveFirstFitting(enteredStack); }

// --- recycling ------------------------------------------------------------

void ObjectRecyclingZone::Reflect(platform::FieldVisitor& v) {
    ObjectConsumerZone::Reflect(v);
    platform::Field(v, "_targetLayer", _targetLayer);
    platform::Field(v, "_targetMaterial", _targetMaterial);
}

void ObjectRecyclingZone::InteractAction(StackPresenter* enteredStack) {
    StackableObject* item = MoveFirstFitting(enteredStack);
    item->ChangeLayer(_targetLayer, _targetMaterial.Get());
}

// --- transfer -------------------------------------------------------------

void ObjectTransferZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_selfStack", _selfStack);
}

bool ObjectTransferZone::CanInteract(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    return self && self->Count() > 0 && FirstFitting(*self, *enteredStack) >= 0;
}

void ObjectTransferZone::InteractAction(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    if (!self || FirstFitting(*self, *enteredStack) < 0) throw platform::InvalidOperationError();
    // The top item is handed over when it fits. When the shelf holds several
    // kinds and the top one does not fit the visitor, the topmost item that
    // does fit is handed over instead, so an item taken out of the shelf
    // always ends up in the visitor's stack.
    int index = self->Count() - 1;
    while (index >= 0 && !enteredStack->CanAddToStack(self->Data()[static_cast<std::size_t>(index)]->Layer())) --index;
    StackableObject* item = self->RemoveAt(index);
    enteredStack->AddToStack(item);
    Transfered.Raise();
}

// --- producer -------------------------------------------------------------

void ObjectProducerZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_template", _template);
}

namespace {
// The "_layer" set on the root's StackableObjectPresenter in `fields`, if any.
std::optional<int> LayerField(const platform::Json& component) {
    auto fields = component.find("fields");
    if (fields == component.end() || !fields->is_object()) return std::nullopt;
    auto layer = fields->find("_layer");
    if (layer == fields->end() || !layer->is_number()) return std::nullopt;
    return layer->get<int>();
}

// The item layer a template makes, read from its root's StackableObjectPresenter
// without building a copy. A root that is itself a template instance takes
// its overrides first, then the nested template's value. 0 (the presenter's
// default) when nothing sets it; nullopt when the root has no presenter.
std::optional<int> TemplateLayer(const platform::Template& t) {
    const platform::Json* root = &t.Root();
    const platform::Template* current = &t;
    std::optional<int> overridden;
    for (int depth = 0; depth < 16; ++depth) {
        auto components = root->find("components");
        if (components != root->end() && components->is_array())
            for (const platform::Json& c : *components)
                if (c.value("type", std::string()) == "StackableObjectPresenter")
                    return overridden ? overridden : LayerField(c).value_or(0);
        auto nested = root->find("template");
        if (nested == root->end() || !nested->is_string()) return std::nullopt;
        auto overrides = root->find("overrides");
        if (!overridden && overrides != root->end() && overrides->is_array())
            for (const platform::Json& o : *overrides)
                if (o.value("path", std::string()).empty() && o.value("type", std::string()) == "StackableObjectPresenter")
                    overridden = LayerField(o);
        current = &current->Cache().LoadTemplate(nested->get<std::string>());
        root = &current->Root();
    }
    return std::nullopt;
}
}  // namespace

int ObjectProducerZone::TemplateItemLayer() {
    const platform::Template* t = _template.Get();
    if (!t) throw platform::DataError(GetGameObject()->Path() + ": ObjectProducerZone._template is not set");
    if (t != _layerOf) {
        const std::optional<int> layer = TemplateLayer(*t);
        if (!layer)
            throw platform::DataError(GetGameObject()->Path() + ": ObjectProducerZone._template '" + t->RootName() +
                                      "' has no StackableObjectPresenter on its root");
        _layerOf = t;
        _layer = *layer;
    }
    return _layer;
}

bool ObjectProducerZone::CanInteract(StackPresenter* enteredStack) {
    return enteredStack->CanAddToStack(TemplateItemLayer());
}

void ObjectProducerZone::InteractAction(StackPresenter* enteredStack) {
    TemplateItemLayer();  // a template without an item presenter is refused before any copy is made
    platform::GameObject* copy =
        platform::TakeCopy(GetWorld(), *_template.Get(), nullptr, GetTransform()->Position(), glm::quat(1, 0, 0, 0));
    enteredStack->AddToStack(copy->GetComponent<StackableObjectPresenter>()->Stackable());
}

// --- taking ---------------------------------------------------------------

void ObjectTakingZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_selfStack", _selfStack);
    platform::Field(v, "_absorptionSpeed", _absorptionSpeed);
}

bool ObjectTakingZone::CanInteract(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    // A held carrier (a camera show) is not served: its wallet would drop
    // the money, so the bundles wait on the table until it works again.
    return self && self->Count() > 0 && enteredStack->CanWork() && AcceptsSome(*enteredStack, *self);
}

void ObjectTakingZone::InteractAction(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    StackableObject* item = self ? FindFromTop(*self, enteredStack->StackableTypes()) : nullptr;
    if (!item) throw platform::InvalidOperationError(kCantRemove);
    self->RemoveFromStack(item);
    enteredStack->CollectMoney();
    FlyAndDestroy(item, enteredStack->GetTransform()->Position(), _absorptionSpeed);
    Taked.Raise();
}

// --- absorption -----------------------------------------------------------

void ObjectAbsorptionZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_selfStack", _selfStack);
    platform::Field(v, "_absorptionSpeed", _absorptionSpeed);
    platform::Field(v, "_takeOneItem", _takeOneItem);
    platform::Field(v, "_collectedObject", _collectedObject);
}

bool ObjectAbsorptionZone::CanInteract(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    if (!self || self->Count() == 0) return false;
    if (!InTrigger && _takeOneItem) return false;
    // As the taking zone: what a held carrier is told it collected would be lost.
    return enteredStack->CanWork() && AcceptsSome(*enteredStack, *self);
}

void ObjectAbsorptionZone::InteractAction(StackPresenter* enteredStack) {
    StackPresenter* self = _selfStack.Get();
    StackableObject* item = self ? FindFromBottom(*self, enteredStack->StackableTypes()) : nullptr;
    if (!item) throw platform::InvalidOperationError(kCantRemove);
    InTrigger = false;
    self->RemoveFromStack(item);
    FlyAndDestroy(item, GetTransform()->Position(), _absorptionSpeed);
    if (_collectedObject == CollectedObject::Money) enteredStack->CollectMoney();
    else enteredStack->CollectItem();
    Collected.Raise(enteredStack->GetTransform());
}

// --- trash ----------------------------------------------------------------

void TrashZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_layers", _layers);
}

bool TrashZone::CanInteract(StackPresenter* enteredStack) { return FindFromBottom(*enteredStack, _layers) != nullptr; }

void TrashZone::InteractAction(StackPresenter* enteredStack) {
    StackableObject* item = FindFromBottom(*enteredStack, _layers);
    if (!item) throw platform::InvalidOperationError(kCantRemove);
    enteredStack->RemoveFromStack(item);
    FlyAndDestroy(item, GetTransform()->Position(), 1.0f);
}

}  // namespace Velmor::IdleGame

// --- sandbags -------------------------------------------------------------

using Velmor::IdleGame::StackPresenter;

void SandStackZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_layers", _layers);
    platform::Field(v, "_takeSpeed", _takeSpeed);
    platform::Field(v, "_takeOneItem", _takeOneItem);
}

bool SandStackZone::CanInteract(StackPresenter* enteredStack) {
    if (!InTrigger && _takeOneItem && !_canWork) return false;
    return Velmor::IdleGame::FindFromBottom(*enteredStack, _layers) != nullptr;
}

void SandStackZone::InteractAction(StackPresenter* enteredStack) {
    if (!_canWork) return;
    auto* item = Velmor::IdleGame::FindFromBottom(*enteredStack, _layers);
    Collected.Raise();
    InTrigger = false;
    if (!item) throw platform::InvalidOperationError("Can't remove object from stack");
    enteredStack->RemoveFromStack(item);
    Velmor::IdleGame::FlyAndDestroy(item, GetTransform()->Position(), _takeSpeed);
}
