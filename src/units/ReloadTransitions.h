#pragma once
// Transitions that end a reload.
//   RunToReloadTransition       the reload queue sent the friendly soldier back
//                               (Bot.Reloaded): the magazine is refilled and the
//                               soldier can be hurt again before it leaves
//   EnemyBotReloadedTransition  the enemy's reload time is over (Completed of
//                               the reload state's countdown)
//   ReloadToRunTransition       per frame: the ammo case on the object is not
//                               empty (it lowers the flag again when the case
//                               empties before the machine's next step)
#include "platform/runtime/Object.h"
#include "units/Transition.h"

class AmmoCase;
class Bot;
class EnemyBotReloadWeaponState;

class RunToReloadTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnReloaded();

    platform::Ref<Bot> _friendlyBot;
};

class EnemyBotReloadedTransition : public Transition {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnReloaded() { SetNeedTransit(true); }

    platform::Ref<EnemyBotReloadWeaponState> _reloadState;
};

class ReloadToRunTransition : public Transition {
public:
    void Awake() override;
    void Update() override;

private:
    platform::Ref<AmmoCase> _ammoCase;
};
