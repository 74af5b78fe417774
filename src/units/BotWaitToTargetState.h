#pragma once
// The soldier stands at its slot, faces its steering target and asks the
// battleground for an opponent: 0.1 s after entering, then every `_waitTime`
// seconds for as long as the answer is that there is none. An opponent
// assigned (TargetChoosed) takes the soldier out of here through its
// transition.
//
// The facing is a fresh 0.2 s look tween every frame while the state is live;
// the newest one wins, so the soldier keeps turning smoothly towards a target
// that moves.
//
// The state also leaves by itself when the soldier's state machine is reset
// (ActivateBot), so a reused enemy never starts a new life waiting. Its
// countdown is not stopped on exit, only no longer ticked: left during the
// first 0.1 s, it raises nothing later.
#include "model/Timer.h"
#include "platform/base/Event.h"
#include "units/State.h"

class BotWaitToTargetState : public State {
public:
    /// Entered the state (the soldier animation listens).
    platform::Event<> Waiting;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ResetForReuse() override;

    /// The search countdown (0.1 s after entering, then `_waitTime` after each failed search).
    const Velmor::IdleGame::Model::ITimer& Timer() const { return _timer; }
    /// seconds between searches that found nobody
    float WaitTime() const { return _waitTime; }

private:
    void OnTimeOver();
    void OnTargetNotDetected();
    void OnStateMachineReseting() { Exit(); }
    void FaceSteeringTarget();

    float _waitTime = 1.0f;  ///< seconds between searches that found nobody, ≥ 0
    Velmor::IdleGame::Model::Timer _timer;
    static constexpr float _doRotateDelay = 0.2f;    ///< seconds of each turning tween
    static constexpr float _startBattleDelay = 0.1f;  ///< seconds from entering to the first search
    bool _warnedNoSteering = false;
};
