/*
 * Turns target and ammunition events into raised transit flags. The two target transitions listen
 * to the soldier found in Awake, while the reload one goes through the soldier to its weapon and
 * remembers which weapon it attached to. Handlers are attached while the transition is enabled.
 */
#include "units/TargetTransitions.h"

#include "platform/runtime/GameObject.h"
#include "units/Bot.h"
#include "weapons/Weapon.h"

// ===== BoTTargetChoosedTransition ==========================================

void BoTTargetChoosedTransition::Awake() { _bot = GetComponent<Bot>(); }

void BoTTargetChoosedTransition::OnEnable() {
    Transition::OnEnable();
    // Reacts to the moment of assignment; whether the soldier already holds a target is not looked
    // at here.
    if (Bot* bot = _bot.Get()) bot->TargetChoosed.Add<&BoTTargetChoosedTransition::OnTargetChoosed>(this);
}

void BoTTargetChoosedTransition::OnDisable() {
    if (Bot* bot = _bot.Get()) bot->TargetChoosed.Remove<&BoTTargetChoosedTransition::OnTargetChoosed>(this);
}

// ===== TargetResetTransition ===============================================

void TargetResetTransition::Awake() { _bot = GetComponent<Bot>(); }

void TargetResetTransition::OnEnable() {
    Transition::OnEnable();
    if (Bot* bot = _bot.Get()) bot->TargetReseting.Add<&TargetResetTransition::OnTargetReseting>(this);
}

void TargetResetTransition::OnDisable() {
    if (Bot* bot = _bot.Get()) bot->TargetReseting.Remove<&TargetResetTransition::OnTargetReseting>(this);
}

// ===== BotNeedReloadTransition =============================================

void BotNeedReloadTransition::Awake() { _bot = GetComponent<Bot>(); }

void BotNeedReloadTransition::OnEnable() {
    Transition::OnEnable();
    Bot* bot = _bot.Get();
    // Fetched at each enabling and not in Awake, so a weapon changed between two spells of the
    // state is picked up.
    _listened = bot ? bot->Weapon() : nullptr;
    if (Weapon* weapon = _listened.Get()) weapon->AmmoOuted.Add<&BotNeedReloadTransition::OnAmmoOuted>(this);
}

void BotNeedReloadTransition::OnDisable() {
    if (Weapon* weapon = _listened.Get()) weapon->AmmoOuted.Remove<&BotNeedReloadTransition::OnAmmoOuted>(this);
    // Forgets the weapon, so another OnDisable without an OnEnable in between finds nothing to
    // detach.
    _listened.Reset();
}
