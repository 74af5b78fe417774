#pragma once
// The interaction-zone variants that move items between a visitor's stack and
// a building's stack, or use items up. Each gives the zone base its two
// operations; the pacing is the base's.
#include "model/StackableLayerMask.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "stacks/StackInteractableZone.h"

namespace platform {
class Template;
class Material;
class Transform;
class ParticleEffect;
}  // namespace platform

namespace Velmor::IdleGame {

class StackableObjectPresenter;

/// Items pass from the visitor into the zone's stack (a consumer's intake).
class ObjectConsumerZone : public StackInteractableZone {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;
    /// Moves the first item from the bottom of the visitor that fits the own stack.
    Model::StackableObject* MoveFirstFitting(StackPresenter* enteredStack);

    platform::Ref<StackPresenter> _selfStack;
};

/// A consumer that turns every item it takes into another kind.
class ObjectRecyclingZone : public ObjectConsumerZone {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    void InteractAction(StackPresenter* enteredStack) override;

private:
    int _targetLayer = 0;  ///< stackable layer the items become
    platform::AssetRef<platform::Material> _targetMaterial;
};

/// The zone's stack hands its top item to the visitor (a factory's output).
class ObjectTransferZone : public StackInteractableZone {
public:
    platform::Event<> Transfered;
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    platform::Ref<StackPresenter> _selfStack;
};

/// New items are made for the visitor from a template.
class ObjectProducerZone : public StackInteractableZone {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    /// The layer of the items the template makes (read once per template);
    /// DataError when the template is unset or makes no item.
    int TemplateItemLayer();

    platform::AssetRef<platform::Template> _template;  ///< item template with a StackableObjectPresenter
    const platform::Template* _layerOf = nullptr;      // template whose layer `_layer` holds
    int _layer = 0;
};

/// Money flies from the zone's stack to the visitor, who is told it collected it.
class ObjectTakingZone : public StackInteractableZone {
public:
    platform::Event<> Taked;
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    platform::Ref<StackPresenter> _selfStack;
    float _absorptionSpeed = 0.5f;  ///< seconds of the item's flight
};

/// An item of the zone's stack is used up at the zone; the visitor is told it
/// collected an item (soldiers reload on it) or money.
class ObjectAbsorptionZone : public StackInteractableZone {
public:
    enum class CollectedObject { Item = 0, Money = 1 };
    platform::Event<platform::Transform*> Collected;
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    platform::Ref<StackPresenter> _selfStack;
    float _absorptionSpeed = 0.5f;  ///< seconds of the item's flight
    bool _takeOneItem = true;       ///< one item per visit
    CollectedObject _collectedObject = CollectedObject::Item;
};

/// Discards the visitor's items of the given layers.
class TrashZone : public StackInteractableZone {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    StackableLayerMask _layers;  ///< layers it discards
};

/// First item from the bottom of `stack` whose layer is in `layers`, or null.
Model::StackableObject* FindFromBottom(const StackPresenter& stack, const StackableLayerMask& layers);

}  // namespace Velmor::IdleGame

/// Takes sandbags from the visitor for a barricade, one per pass.
class SandStackZone : public Velmor::IdleGame::StackInteractableZone {
public:
    platform::Event<> Collected;
    void Reflect(platform::FieldVisitor& v) override;
    void Stop() { _canWork = false; }
    void Continue() { _canWork = true; }

protected:
    bool CanInteract(Velmor::IdleGame::StackPresenter* enteredStack) override;
    void InteractAction(Velmor::IdleGame::StackPresenter* enteredStack) override;

private:
    Velmor::IdleGame::StackableLayerMask _layers;  ///< layers of sandbag items
    float _takeSpeed = 0.2f;                        ///< seconds of the item's flight
    bool _takeOneItem = true;
    bool _canWork = true;
};
