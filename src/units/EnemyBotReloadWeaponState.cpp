/*
 * Enabling the state starts a countdown of the weapon's reload time and reloads the weapon in the
 * same call; Update ticks that countdown, and a reset of the soldier's state machine exits early.
 */
#include "units/EnemyBotReloadWeaponState.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "units/Bot.h"
#include "weapons/Weapon.h"

void EnemyBotReloadWeaponState::OnEnable() {
    ::Bot* bot = Bot.Get();
    if (!bot) return;
    if (::Weapon* weapon = bot->Weapon()) {
        _timer.Start(weapon->ReloadTime());
        weapon->ReloadWeapon();
    } else {
        platform::Log().error("EnemyBotReloadWeaponState on '{}': the soldier has no weapon to reload",
                              GetGameObject()->Path());
    }
    // Attached even when no weapon was found and no countdown runs, so a reset can still end the
    // state.
    bot->StateMachineReseting.Add<&EnemyBotReloadWeaponState::OnStateMachineReseting>(this);
}

void EnemyBotReloadWeaponState::OnDisable() {
    if (::Bot* bot = Bot.Get())
        bot->StateMachineReseting.Remove<&EnemyBotReloadWeaponState::OnStateMachineReseting>(this);
}

void EnemyBotReloadWeaponState::Update() { _timer.Tick(GetTime().deltaTime); }
