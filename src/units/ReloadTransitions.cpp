/*
 * Turns the end of a reload into a raised transit flag, which StateMachine picks up through
 * State::GetNextState. Two of the classes listen to an event between OnEnable and OnDisable, while
 * the third polls an ammo case in Update. Since a state enables and disables the transitions it
 * lists, they listen while that state is live.
 */
#include "units/ReloadTransitions.h"

#include "platform/runtime/GameObject.h"
#include "units/Ammunition.h"
#include "units/Bot.h"
#include "units/EnemyBotReloadWeaponState.h"
#include "units/Health.h"
#include "weapons/AmmoCase.h"

// ===== RunToReloadTransition ===============================================

void RunToReloadTransition::Awake() { _friendlyBot = GetComponent<Bot>(); }

void RunToReloadTransition::OnEnable() {
    Transition::OnEnable();
    if (Bot* bot = _friendlyBot.Get()) bot->Reloaded.Add<&RunToReloadTransition::OnReloaded>(this);
}

void RunToReloadTransition::OnDisable() {
    if (Bot* bot = _friendlyBot.Get()) bot->Reloaded.Remove<&RunToReloadTransition::OnReloaded>(this);
}

void RunToReloadTransition::OnReloaded() {
    if (Bot* bot = _friendlyBot.Get()) {
        // Refill and vulnerability are settled before the flag goes up, so the state entered next
        // finds them done.
        if (Ammunition* ammunition = bot->Ammunition()) ammunition->ReloadAmmo();
        if (Health* health = bot->HealthPublic()) health->StopBeingInvulnerable();
    }
    // Raised even without a soldier reference. The switch itself waits until the machine next asks
    // the state for a raised transition.
    SetNeedTransit(true);
}

// ===== EnemyBotReloadedTransition ==========================================

void EnemyBotReloadedTransition::Reflect(platform::FieldVisitor& v) {
    Transition::Reflect(v);
    // The reload state comes from reflected data, not from a component lookup in Awake as in the
    // other two classes.
    platform::Field(v, "_reloadState", _reloadState);
}

void EnemyBotReloadedTransition::OnEnable() {
    Transition::OnEnable();
    if (EnemyBotReloadWeaponState* state = _reloadState.Get())
        state->Timer().Completed.Add<&EnemyBotReloadedTransition::OnReloaded>(this);
}

void EnemyBotReloadedTransition::OnDisable() {
    if (EnemyBotReloadWeaponState* state = _reloadState.Get())
        state->Timer().Completed.Remove<&EnemyBotReloadedTransition::OnReloaded>(this);
}

// ===== ReloadToRunTransition ===============================================

void ReloadToRunTransition::Awake() { _ammoCase = GetComponent<AmmoCase>(); }

void ReloadToRunTransition::Update() {
    // Writes the flag in both directions; without a case it stays as it was.
    if (const AmmoCase* ammoCase = _ammoCase.Get()) SetNeedTransit(!ammoCase->IsEmpty());
}
