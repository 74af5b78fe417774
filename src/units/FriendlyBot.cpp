/*
 * Carries a friendly soldier through being wounded, healed, killed and reloading by turning events
 * of its health, weapon, stack and reload queue into its own. Zero health leads to OnDied, which
 * only marks the soldier as dying; after that either a health reset clears the mark or DieNow
 * completes the death. Handlers on its own components follow enable and disable, while the queue's
 * handler is added by Init.
 */
#include "units/FriendlyBot.h"

#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"
#include "units/DeathTimerView.h"
#include "units/Health.h"
#include "weapons/ReloadAmmoView.h"
#include "weapons/ReloadQueue.h"
#include "weapons/Weapon.h"

namespace Velmor::IdleGame {

void FriendlyBot::Reflect(platform::FieldVisitor& v) {
    Bot::Reflect(v);
    platform::Field(v, "_deathTimerView", _deathTimerView);
}

void FriendlyBot::Awake() {
    Bot::Awake();
    _stackPresenter = GetComponent<Velmor::IdleGame::StackPresenter>();
    _reloadAmmoView = GetComponent<::ReloadAmmoView>();
}

void FriendlyBot::OnEnable() {
    Bot::OnEnable();
    if (auto* stack = _stackPresenter.Get()) stack->ItemCollected.Add<&FriendlyBot::OnItemCollected>(this);
    if (::Weapon* weapon = Weapon()) weapon->AmmoOuted.Add<&FriendlyBot::OnAmmoOuted>(this);
    if (::Health* health = Health()) health->HealthReseted.Add<&FriendlyBot::OnHealthReseted>(this);
}

void FriendlyBot::OnDisable() {
    Bot::OnDisable();
    if (auto* stack = _stackPresenter.Get()) stack->ItemCollected.Remove<&FriendlyBot::OnItemCollected>(this);
    if (::Weapon* weapon = Weapon()) weapon->AmmoOuted.Remove<&FriendlyBot::OnAmmoOuted>(this);
    if (::Health* health = Health()) health->HealthReseted.Remove<&FriendlyBot::OnHealthReseted>(this);
    if (::ReloadQueue* queue = ReloadQueue()) queue->SquadOffensiving.Remove<&FriendlyBot::OnSquadOffensiving>(this);
}

// Whoever listened to the last life (the barrack, the battleground, the
// tally, wounded pointers ...) hears of this soldier again when it is trained.
void FriendlyBot::ResetForReuse() {
    Bot::ResetForReuse();
    PreDied.Clear();
    Died.Clear();
    Prepared.Clear();
    Offensiving.Clear();
    Healed.Clear();
    Reloading.Clear();
    _isDying = false;
}

void FriendlyBot::Init(::ReloadQueue* reloadQueue) {
    // A second Init moves the soldier to another queue instead of leaving it
    // listening to both.
    LeaveReloadQueue();
    // Set only after the old queue was left, because LeaveReloadQueue detaches from whatever queue
    // this reference names and then clears it.
    _reloadQueue = reloadQueue;
    if (reloadQueue) reloadQueue->SquadOffensiving.Add<&FriendlyBot::OnSquadOffensiving>(this);
    if (::Health* health = Health()) health->BecomeInvulnerable();
}

void FriendlyBot::OnDied() {
    // Set before the events, so their handlers already find IsDying true.
    _isDying = true;
    BotShooted(this);
    PreDied.Raise(this);
}

void FriendlyBot::DieNow() {
    if (!_isDying) return;
    // Cleared before Died is raised, so a handler that calls DieNow again is turned away by the
    // check above. The slot and the queue are given up only after the event.
    _isDying = false;
    Died.Raise(this);
    DropTargetPosition();
    LeaveReloadQueue();
    if (auto* view = _deathTimerView.Get()) view->Hide();
}

void FriendlyBot::OnAmmoOuted() {
    // Comes first, so a hit that lands while the handlers below run is dropped.
    if (::Health* health = Health()) health->BecomeInvulnerable();
    Reloading.Raise(this);
    Bot::OnReloading();
    DropTarget();
}

void FriendlyBot::OnHealthReseted() {
    // Health raises this event before restoring its values, so Healed handlers see IsDying false
    // but still the old hit points.
    _isDying = false;
    Healed.Raise();
}

void FriendlyBot::LeaveReloadQueue() {
    if (::ReloadQueue* queue = ReloadQueue()) queue->SquadOffensiving.Remove<&FriendlyBot::OnSquadOffensiving>(this);
    _reloadQueue.Reset();
}

Velmor::IdleGame::DeathTimerView* FriendlyBot::DeathTimerView() const { return _deathTimerView.Get(); }

}  // namespace Velmor::IdleGame
