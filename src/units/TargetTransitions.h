#pragma once
// Transitions around a soldier's target and magazine.
//   BoTTargetChoosedTransition  a target was assigned (Bot.TargetChoosed)
//   TargetResetTransition       the target fell or left to reload (Bot.TargetReseting)
//   BotNeedReloadTransition     the magazine is empty (AmmoOuted of the soldier's weapon)
#include "platform/runtime/Object.h"
#include "units/Transition.h"

class Bot;
class Weapon;

class BoTTargetChoosedTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTargetChoosed() { SetNeedTransit(true); }

    platform::Ref<Bot> _bot;
};

class TargetResetTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTargetReseting() { SetNeedTransit(true); }

    platform::Ref<Bot> _bot;
};

class BotNeedReloadTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAmmoOuted() { SetNeedTransit(true); }

    platform::Ref<Bot> _bot;
    platform::Ref<Weapon> _listened;  // the weapon attached to, so the same one is detached
};
