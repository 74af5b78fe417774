/*
 * Turns a soldier's movement, state and life events into boolean parameters of its animator. Both
 * components run LookUp in Awake to fill the shared references, then add their handlers in
 * OnEnable and take them off in OnDisable, so Awake has to come first. A handler goes through
 * ChangeAnimation or SetOnly, which record the name in _activeAnimation and pass the value on to
 * SetParameter. That recorded name is the sole memory of what has to be cleared at the next
 * switch.
 */
#include "units/BotAnimations.h"

#include "platform/present/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "units/BotMovement.h"
#include "units/BotShootState.h"
#include "units/BotWaitToTargetState.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

// ===== SoldierAnimations ===================================================

void SoldierAnimations::LookUp() {
    _animator = GetComponent<platform::Animator>();
    // Without an animator the handlers still run and _activeAnimation still changes; only
    // SetParameter does nothing.
    if (!_animator)
        platform::Log().warn("{} on '{}': no Animator on the same object, nothing will show", TypeName(),
                             GetGameObject()->Path());
    _botMovement = GetComponentInParent<BotMovement>();
    _botWaitToTargetState = GetComponentInParent<BotWaitToTargetState>();
    _botShootState = GetComponentInParent<BotShootState>();
}

void SoldierAnimations::ChangeAnimation(const char* includedAnimation) {
    // Clearing comes before setting so that a repeated animation stays on: with Idle active and
    // Idle asked for again, Idle goes false and then true. In the opposite order it would end
    // false.
    if (!_activeAnimation.empty()) SetParameter(_activeAnimation, false);
    SetOnly(includedAnimation);
}

void SoldierAnimations::SetOnly(const char* animation) {
    _activeAnimation = animation;
    SetParameter(_activeAnimation, true);
}

// The reference is resolved at every call, so a missing animator makes this a no-op rather than an
// error.
void SoldierAnimations::SetParameter(const std::string& name, bool value) const {
    if (platform::Animator* animator = _animator.Get()) animator->SetBool(name, value);
}

// ===== BotAnimations =======================================================

void BotAnimations::Awake() {
    LookUp();
    _bot = GetComponentInParent<FriendlyBot>();
}

void BotAnimations::OnEnable() {
    // Each source is optional: one that was not found is skipped and the others are still heard.
    if (BotMovement* movement = _botMovement.Get()) {
        movement->Started.Add<&BotAnimations::OnWalkStarted>(this);
        movement->Completed.Add<&BotAnimations::OnWalkCompleted>(this);
    }
    if (BotWaitToTargetState* waiting = _botWaitToTargetState.Get()) waiting->Waiting.Add<&BotAnimations::OnWaiting>(this);
    if (BotShootState* shooting = _botShootState.Get()) shooting->Shooting.Add<&BotAnimations::OnShooting>(this);
    if (FriendlyBot* bot = _bot.Get()) {
        bot->PreDied.Add<&BotAnimations::OnPreDied>(this);
        bot->Healed.Add<&BotAnimations::OnHealed>(this);
    }
}

// Takes off each handler that OnEnable added; one left behind would be added a second time at the
// next enabling.
void BotAnimations::OnDisable() {
    if (BotMovement* movement = _botMovement.Get()) {
        movement->Started.Remove<&BotAnimations::OnWalkStarted>(this);
        movement->Completed.Remove<&BotAnimations::OnWalkCompleted>(this);
    }
    if (BotWaitToTargetState* waiting = _botWaitToTargetState.Get())
        waiting->Waiting.Remove<&BotAnimations::OnWaiting>(this);
    if (BotShootState* shooting = _botShootState.Get()) shooting->Shooting.Remove<&BotAnimations::OnShooting>(this);
    if (FriendlyBot* bot = _bot.Get()) {
        bot->PreDied.Remove<&BotAnimations::OnPreDied>(this);
        bot->Healed.Remove<&BotAnimations::OnHealed>(this);
    }
}

// The first walk has nothing to clear.
void BotAnimations::OnWalkStarted() {
    if (_activeAnimation.empty()) SetOnly(BotAmimationsConstants::Walk);
    else ChangeAnimation(BotAmimationsConstants::Walk);
}

// ===== EnemyAnimations =====================================================

void EnemyAnimations::Awake() {
    LookUp();
    _enemy = GetComponentInParent<Enemy>();
}

void EnemyAnimations::OnEnable() {
    if (BotMovement* movement = _botMovement.Get()) movement->Started.Add<&EnemyAnimations::OnWalkStarted>(this);
    if (BotWaitToTargetState* waiting = _botWaitToTargetState.Get())
        waiting->Waiting.Add<&EnemyAnimations::OnWaiting>(this);
    if (BotShootState* shooting = _botShootState.Get()) shooting->Shooting.Add<&EnemyAnimations::OnShooting>(this);
    if (Enemy* enemy = _enemy.Get()) enemy->Died.Add<&EnemyAnimations::OnDied>(this);
}

// Switched off after its death: the next life starts with every parameter
// false; the name of the last one is kept.
void EnemyAnimations::OnDisable() {
    if (BotMovement* movement = _botMovement.Get()) movement->Started.Remove<&EnemyAnimations::OnWalkStarted>(this);
    if (BotWaitToTargetState* waiting = _botWaitToTargetState.Get())
        waiting->Waiting.Remove<&EnemyAnimations::OnWaiting>(this);
    if (BotShootState* shooting = _botShootState.Get())
        shooting->Shooting.Remove<&EnemyAnimations::OnShooting>(this);
    if (Enemy* enemy = _enemy.Get()) enemy->Died.Remove<&EnemyAnimations::OnDied>(this);
    // Done after the handlers are gone. Since the name stays, a later ChangeAnimation sets the
    // same parameter false once more, which changes nothing.
    if (!_activeAnimation.empty()) SetParameter(_activeAnimation, false);
}
