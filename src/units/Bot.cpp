#include "units/Bot.h"

#include "battle/CharacterPosition.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "units/Ammunition.h"
#include "units/BotMovement.h"
#include "units/Health.h"
#include "weapons/Weapon.h"

using Velmor::IdleGame::CharacterPosition;

void Bot::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_weapon", _weapon);
    platform::Field(v, "_troopsType", _troopsType);
}

void Bot::Awake() {
    // A template may leave the weapon to be found on the soldier's figure.
    if (!_weapon) _weapon = GetComponentInChildren<::Weapon>(true);
    _health = GetComponent<::Health>();
    _ammunition = GetComponent<::Ammunition>();
    _collider = GetComponent<platform::Collider>();
    _movement = GetComponent<BotMovement>();
}

void Bot::OnEnable() {
    if (::Health* health = _health.Get()) health->Died.Add<&Bot::OnHealthDied>(this);
}

// A soldier that is switched off stops listening to its target, and so
// forgets it: a target kept without listening would never be cleared when it
// falls.
void Bot::OnDisable() {
    if (::Health* health = _health.Get()) health->Died.Remove<&Bot::OnHealthDied>(this);
    DropTarget();
}

void Bot::ResetForReuse() {
    StateMachineReseting.Clear();
    ItemCollected.Clear();
    Reloaded.Clear();
    TargetChoosed.Clear();
    TargetNotDetected.Clear();
    Shooted.Clear();
    TargetReseting.Clear();
    Reloading.Clear();
    _target.Reset();
    _steeringTarget.Reset();
    _reloadQueue.Reset();
    _targetPosition.Reset();
    _queuePosition = glm::vec3(0.0f);
}

// ===== operations ==========================================================

void Bot::SetTargetPosition(CharacterPosition* targetPosition) {
    _targetPosition = targetPosition;
    if (targetPosition) targetPosition->TakePosition();
}

void Bot::SetSteeringTarget(platform::Transform* steeringTarget) { _steeringTarget = steeringTarget; }

void Bot::ActivateBot() {
    if (::Health* health = _health.Get()) health->ResetHealth();
    GetGameObject()->SetActive(true);
    StateMachineReseting.Raise();
}

void Bot::SetTarget(Bot* bot) {
    TargetChoosed.Raise();
    // Only the current target is listened to: a former one that falls or
    // reloads later must not clear this new target.
    DropTarget();
    if (bot) AttachToTarget(bot);
    _target = bot;
}

void Bot::BotShooted(Bot* bot) {
    DropTarget();
    Shooted.Raise(bot);
}

void Bot::DropTarget() {
    if (Bot* target = _target.Get()) DetachFromTarget(target);
    _target.Reset();
}

void Bot::DropTargetPosition() {
    if (CharacterPosition* position = _targetPosition.Get()) position->DropPosition();
}

// ===== target handlers =====================================================

// Both clear Target whatever it holds: with only the current target listened
// to, the event always comes from it.
void Bot::OnShooted(Bot* bot) {
    _target.Reset();
    TargetReseting.Raise();
    if (bot) DetachFromTarget(bot);
}

void Bot::OnReloading(Bot* bot) { OnShooted(bot); }

void Bot::AttachToTarget(Bot* bot) {
    constexpr void (Bot::*onReloading)(Bot*) = &Bot::OnReloading;
    bot->Shooted.Add<&Bot::OnShooted>(this);
    bot->Reloading.Add<onReloading>(this);
}

void Bot::DetachFromTarget(Bot* bot) {
    constexpr void (Bot::*onReloading)(Bot*) = &Bot::OnReloading;
    bot->Shooted.Remove<&Bot::OnShooted>(this);
    bot->Reloading.Remove<onReloading>(this);
}

// ===== read access =========================================================

::Weapon* Bot::Weapon() const { return _weapon.Get(); }
::Health* Bot::HealthPublic() const { return _health.Get(); }
::Health* Bot::Health() const { return _health.Get(); }
::ReloadAmmoView* Bot::ReloadAmmoView() const { return _reloadAmmoView.Get(); }
platform::Transform* Bot::SteeringTarget() const { return _steeringTarget.Get(); }
platform::Collider* Bot::Collider() const { return _collider.Get(); }
::ReloadQueue* Bot::ReloadQueue() const { return _reloadQueue.Get(); }
BotMovement* Bot::Movement() const { return _movement.Get(); }
Velmor::IdleGame::StackPresenter* Bot::StackPresenter() const { return _stackPresenter.Get(); }
::Ammunition* Bot::Ammunition() const { return _ammunition.Get(); }
CharacterPosition* Bot::TargetPosition() const { return _targetPosition.Get(); }

platform::Transform* Bot::TargetBotPosition() const {
    CharacterPosition* position = _targetPosition.Get();
    return position ? position->GetTransform() : nullptr;
}
