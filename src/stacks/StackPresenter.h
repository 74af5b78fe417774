#pragma once
// Makes a scene object a carrier of items (the player's back, a soldier's
// pouch, a factory shelf, a consumer's intake, a money table): owns the stack's
// rules (StackStorage), keeps the visible layout (StackView) in step, and
// re-raises the stack's changes. Pausable: while paused no zone moves items
// into or out of it.
#include <memory>
#include <vector>

#include "model/IStopable.h"
#include "model/StackStorage.h"
#include "platform/audio/SoundCue.h"
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

class UpgradableData;

namespace Velmor::IdleGame {

class StackView;

class StackPresenter : public platform::Component, public IStopable, public platform::Reusable {
public:
    using StackableObject = Model::StackableObject;

    /// Raised when an item has landed in the stack (its flight ended or was
    /// completed early), not when it was stored.
    platform::Event<StackableObject*> Added;
    platform::Event<StackableObject*> Removed;
    /// Raised on request by the zones that use items up at the visitor.
    platform::Event<> ItemCollected;
    platform::Event<> MoneyCollected;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    /// A pooled carrier's next life: empty, working, nobody listening; Awake
    /// renews the storage in place instead of building another.
    void ResetForReuse() override;
    /// The stack with its room, made ahead: the first Awake renews it.
    void PrepareStorage() override;

    bool CanAddToStack(int layer) const;
    /// Whether the stack accepts the layer at all, regardless of fill and pause.
    bool CheckSameLayers(int layer) const;
    bool CanRemoveFromStack(const StackableObject* stackable) const;
    bool CanRemoveFromStack(int layer) const;

    void AddToStack(StackableObject* stackable);
    StackableObject* RemoveAt(int index);
    void RemoveFromStack(StackableObject* stackable);

    void CollectItem() { ItemCollected.Raise(); }
    void CollectMoney() { MoneyCollected.Raise(); }

    void Pause() override { _canWork = false; }
    void Continue() override { _canWork = true; }
    bool CanWork() const { return _canWork; }

    /// Capacity from an upgradable value, truncated toward zero (5.9 gives 5).
    void SetCapacity(const UpgradableData& data);
    /// Room in the stack and its view for the widest `data` makes it (its
    /// top level), nothing else: the capacity stays.
    void ReserveFor(const UpgradableData& data);

    int Count() const { return Storage().Count(); }
    int Capacity() const { return _capacity; }
    const std::vector<StackableObject*>& Data() const;
    const StackableLayerMask& StackableTypes() const { return _stackableTypes; }
    StackView* View() const { return _view.Get(); }

    StackableLayerMask _stackableTypes;  ///< layers this stack accepts

private:
    /// The storage; an InvalidOperationError naming the object when the
    /// presenter has not been created yet (its object was never active).
    Model::StackStorage& Storage() const;

    platform::Ref<StackView> _view;           ///< lays the items out
    int _capacity = 0;                        ///< items, ≥ 0; replaced by SetCapacity
    platform::SoundCue _addSound;             ///< played when an item lands in the stack
    std::unique_ptr<Model::StackStorage> _stack;
    bool _canWork = true;
};

/// Marks the stacks that belong to the player (the player upgrader sets their capacity).
class PlayerStackPresenter : public StackPresenter {};

}  // namespace Velmor::IdleGame
