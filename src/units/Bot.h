#pragma once
// The soldier hub: the component every soldier of either side carries on its
// root (as a FriendlyBot or an Enemy). Interaction zones that serve only the
// player tell soldiers apart by it.
//
// It holds what the states, transitions, the reload queue and the battleground
// need (weapon, magazine, movement, slot, target ...), and turns low-level
// happenings (target chosen, target fell, item collected, ammunition refilled,
// activation) into events that the state machine's transitions listen to.
// The two sides differ in what a health of zero means: an enemy dies at once,
// a friendly soldier falls wounded and dies when its countdown ends.
//
// Targets: a soldier listens to its current target's Shooted and Reloading
// (attached by SetTarget) and to nobody else's. Whenever its target is
// cleared or replaced, or the soldier is switched off, it detaches from the
// former one, so a fallen or reloading former target never clears a later
// target, and a destroyed soldier is left in no other soldier's event lists.
//
// Only forward declarations here: the zones include this header and must not
// pull in weapons or battle headers.
#include <glm/vec3.hpp>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "units/UnitTypes.h"

class Ammunition;
class BotMovement;
class Health;
class ReloadAmmoView;
class ReloadQueue;
class Weapon;

namespace platform {
class Collider;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {
class CharacterPosition;
class StackPresenter;
}  // namespace Velmor::IdleGame

class Bot : public platform::Component, public platform::Reusable {
public:
    /// Enter the first state now (ActivateBot, ResetStateMachine).
    platform::Event<> StateMachineReseting;
    /// The soldier's stack was handed an item (the reload queue listens).
    platform::Event<Bot*> ItemCollected;
    /// The reload queue sent the soldier back with its ammunition.
    platform::Event<> Reloaded;
    /// A target was assigned; raised while Target still holds the previous one.
    platform::Event<> TargetChoosed;
    /// The battleground found no opponent.
    platform::Event<> TargetNotDetected;
    /// This soldier fell (argument: itself); its attackers drop it.
    platform::Event<Bot*> Shooted;
    /// Target was cleared because it fell or left to reload.
    platform::Event<> TargetReseting;
    /// This soldier left the fight to reload (argument: itself); its attackers drop it.
    platform::Event<Bot*> Reloading;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// A copy taken from the template pool again starts as a new soldier:
    /// nobody listens to it, and it keeps no slot, queue, target or steering
    /// point of its last life (they lie outside the copy, so the pool leaves
    /// them as they were).
    void ResetForReuse() override;

    // --- operations --------------------------------------------------------
    /// Takes `targetPosition` (one more occupant). The previous slot is not
    /// released: callers drop it first when they mean to.
    void SetTargetPosition(Velmor::IdleGame::CharacterPosition* targetPosition);
    void SetQueuePosition(const glm::vec3& position) { _queuePosition = position; }
    /// The point faced while waiting for a target.
    void SetSteeringTarget(platform::Transform* steeringTarget);
    /// Brings the soldier into play: full health, object active, first state.
    void ActivateBot();
    /// Raises Reloaded (the reload queue, when the soldier has its ammunition).
    void AmmoReloaded() { Reloaded.Raise(); }
    /// Raises TargetChoosed, then listens to `bot` falling or reloading and makes it Target.
    void SetTarget(Bot* bot);
    void ResetTarget() { TargetReseting.Raise(); }
    void WaitForTarget() { TargetNotDetected.Raise(); }
    /// The waiting state's search delay ended: ask the battleground for a target.
    virtual void PreparedForBattle() = 0;
    /// The death countdown ended (friendly) / die at once (enemy).
    virtual void DieNow() = 0;

    // --- read access -------------------------------------------------------
    ::Weapon* Weapon() const;
    ::TroopsType TroopsType() const { return _troopsType; }
    ::Health* HealthPublic() const;
    ::ReloadAmmoView* ReloadAmmoView() const;
    platform::Transform* SteeringTarget() const;
    platform::Collider* Collider() const;
    Bot* Target() const { return _target.Get(); }
    ::ReloadQueue* ReloadQueue() const;
    BotMovement* Movement() const;
    Velmor::IdleGame::StackPresenter* StackPresenter() const;
    ::Ammunition* Ammunition() const;
    Velmor::IdleGame::CharacterPosition* TargetPosition() const;
    const glm::vec3& QueuePosition() const { return _queuePosition; }
    /// True while the soldier has a target.
    bool InBattle() const { return Target() != nullptr; }
    /// The transform of TargetPosition, or null without a slot.
    platform::Transform* TargetBotPosition() const;

protected:
    /// A side calls it with itself when it falls: own target dropped, then Shooted.
    void BotShooted(Bot* bot);
    void ResetStateMachine() { StateMachineReseting.Raise(); }
    void OnItemCollected() { ItemCollected.Raise(this); }
    void OnReloading() { Reloading.Raise(this); }
    /// Health reached zero.
    virtual void OnDied() = 0;
    /// Forgets Target and stops listening to it.
    void DropTarget();
    /// Releases TargetPosition if there is one (TargetPosition keeps its value).
    void DropTargetPosition();

    ::Health* Health() const;

    platform::Ref<::Weapon> _weapon;
    ::TroopsType _troopsType = ::TroopsType::Infantry;
    platform::Ref<::Health> _health;
    platform::Ref<::ReloadAmmoView> _reloadAmmoView;
    platform::Ref<platform::Transform> _steeringTarget;
    platform::Ref<platform::Collider> _collider;
    platform::Ref<Bot> _target;
    platform::Ref<::ReloadQueue> _reloadQueue;
    platform::Ref<BotMovement> _movement;
    platform::Ref<Velmor::IdleGame::StackPresenter> _stackPresenter;
    platform::Ref<::Ammunition> _ammunition;
    platform::Ref<Velmor::IdleGame::CharacterPosition> _targetPosition;
    glm::vec3 _queuePosition{0.0f};

private:
    void OnHealthDied() { OnDied(); }
    void OnShooted(Bot* bot);
    void OnReloading(Bot* bot);
    void AttachToTarget(Bot* bot);
    void DetachFromTarget(Bot* bot);
};
