#pragma once
// An enemy reloads where it stands: the magazine is full the moment the state
// is entered, and the state's countdown of the weapon's reload time tells its
// transition when the enemy may fight again. The enemy stays where it is and
// stays a target while it reloads.
//
// The state also leaves by itself when the soldier's state machine is reset
// (ActivateBot), so a reused enemy never starts a new life reloading.
#include "model/Timer.h"
#include "units/State.h"

class EnemyBotReloadWeaponState : public State {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The reload countdown; EnemyBotReloadedTransition listens to its Completed.
    Velmor::IdleGame::Model::ITimer& Timer() { return _timer; }
    const Velmor::IdleGame::Model::ITimer& Timer() const { return _timer; }

private:
    void OnStateMachineReseting() { Exit(); }

    Velmor::IdleGame::Model::Timer _timer;
};
