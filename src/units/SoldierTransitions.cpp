/*
 * Raises the transit flag when a soldier falls, dies or is healed. Each class attaches a handler
 * to one soldier event in OnEnable and detaches it in OnDisable, so an event raised while the
 * owning state is dormant does not set the flag. The healing transition also drives two scene
 * objects, the healing volume and the death timer view.
 */
#include "units/SoldierTransitions.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "units/DeathTimerView.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

// ===== PredieTransition ====================================================

void PredieTransition::Awake() { _friendlyBot = GetComponent<FriendlyBot>(); }

void PredieTransition::OnEnable() {
    Transition::OnEnable();
    // The event hands over a soldier, which the handler ignores: the subscription is to the
    // soldier on this same object, so there is nothing to tell apart.
    if (FriendlyBot* bot = _friendlyBot.Get()) bot->PreDied.Add<&PredieTransition::OnPreDied>(this);
}

void PredieTransition::OnDisable() {
    if (FriendlyBot* bot = _friendlyBot.Get()) bot->PreDied.Remove<&PredieTransition::OnPreDied>(this);
}

// ===== EnemyDieTransition ==================================================

void EnemyDieTransition::Awake() { _enemy = GetComponent<Enemy>(); }

void EnemyDieTransition::OnEnable() {
    Transition::OnEnable();
    if (Enemy* enemy = _enemy.Get()) enemy->Died.Add<&EnemyDieTransition::OnDied>(this);
}

void EnemyDieTransition::OnDisable() {
    if (Enemy* enemy = _enemy.Get()) enemy->Died.Remove<&EnemyDieTransition::OnDied>(this);
}

// ===== BotHealedTransition =================================================

void BotHealedTransition::Reflect(platform::FieldVisitor& v) {
    Transition::Reflect(v);
    // These references are wired by data instead of being looked up in Awake, so the class does
    // not require the soldier to be on its own object.
    platform::Field(v, "_bot", _bot);
    platform::Field(v, "_healingTrigger", _healingTrigger);
    platform::Field(v, "_deathTimerView", _deathTimerView);
}

// The volume is opened here and closed by the healing zone when it heals.
void BotHealedTransition::OnEnable() {
    Transition::OnEnable();
    if (FriendlyBot* bot = _bot.Get()) bot->Healed.Add<&BotHealedTransition::OnHealed>(this);
    if (platform::Collider* trigger = _healingTrigger.Get()) trigger->SetEnabled(true);
}

void BotHealedTransition::OnDisable() {
    if (FriendlyBot* bot = _bot.Get()) bot->Healed.Remove<&BotHealedTransition::OnHealed>(this);
}

void BotHealedTransition::OnHealed() {
    // Hidden right at the healing, not at the machine's later step that leaves the state.
    if (auto* view = _deathTimerView.Get()) view->Hide();
    SetNeedTransit(true);
}
