#pragma once
// Items enter the game only through creators, which copy an item template into
// a building's stack: factories on a countdown (ObjectCreator) and money
// tables (MoneyCreator).
#include "model/Timer.h"
#include "platform/audio/SoundCue.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Animator;
class Template;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {

class StackPresenter;
class TimerView;
class ObjectTransferZone;
class ObjectAbsorptionZone;
class ObjectTakingZone;

}  // namespace Velmor::IdleGame

/// Connects a factory's animator to its creator: the production animation
/// calls OnCreated at the moment the items should appear.
class FactoryAnimations : public platform::Component {
public:
    static constexpr const char* Spawn = "Spawn";
    platform::Event<> Creating;

    void Awake() override;
    void OnDestroy() override;
    /// Starts the production animation (at once when the building has no animator).
    void CteatingItem();
    /// Called by the production animation (an animation event).
    void OnCreated() { Creating.Raise(); }

private:
    platform::Animator* _animator = nullptr;
};

namespace Velmor::IdleGame {

class ItemCreator : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Update() override;
    Model::ITimer& ITimer() { return Timer; }

protected:
    virtual void CreateItems(int count, platform::Transform* transmittingObject) = 0;
    /// How many of `count` items still fit under the stack's capacity (≤ 0 when full).
    int CalculateCreatedItemsCount(int count) const;
    /// Copies the template at `at` (unrotated, scene root) and stacks it.
    void MakeItem(platform::Transform* at);
    /// The stack filled; DataError naming the field when it is not set.
    Velmor::IdleGame::StackPresenter& Stack() const;

    platform::Ref<Velmor::IdleGame::StackPresenter> StackPresenter;  ///< the stack filled
    platform::AssetRef<platform::Template> Template;                 ///< item template
    int CreatingItemCount = 1;                                       ///< items per batch
    Model::Timer Timer;
    int ItemsCount = 0;  ///< own tally of items put into the stack, less those handed out
    bool StackIsFull = false;
};

/// A factory: batches on a countdown, waits while its shelf is full.
class ObjectCreator : public ItemCreator {
public:
    platform::Event<> Created;

    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void CreateItems(int count, platform::Transform* at) override;

private:
    void OnTimeOver();
    void OnCreating();
    void OnTransfered();

    platform::Ref<FactoryAnimations> _factoryAnimations;
    platform::Ref<platform::Transform> _spawnObjectPosition;
    platform::Ref<TimerView> _timerView;
    platform::Ref<ObjectTransferZone> _objectTransferZone;
    float _timeBetweenSpawnItem = 1.0f;  ///< seconds between batches
    platform::SoundCue _producedSound;   ///< played when a batch is made
};

/// A money table: start-up money, one bundle per absorbed visit.
class MoneyCreator : public ItemCreator {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void CreateItems(int count, platform::Transform* at) override;

private:
    void OnCollected(platform::Transform* transmittingObject);
    void OnTaked();

    platform::Ref<Velmor::IdleGame::StackPresenter> _stackPresenter;  ///< its Capacity limits the tally
    platform::Ref<ObjectAbsorptionZone> _objectAbsorptionZone;
    platform::Ref<ObjectTakingZone> _objectTakingZone;
    int _startUpCapitalCount = 0;  ///< bundles made before the first frame
};

}  // namespace Velmor::IdleGame
