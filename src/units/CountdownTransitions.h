#pragma once
// Transitions that fire when a countdown of their own ends.
//
// BotWaitForTargetTransition: each failed search for a target
// (Bot.TargetNotDetected) restarts a countdown of `_waitTime`; its end raises
// the flag. So while searches keep failing faster than `_waitTime`, it never
// fires. The countdown is ticked only while the transition listens and is not
// stopped when its state exits: a countdown left running resumes when the
// state is entered again.
//
// BotDieTransition: a countdown of `_timerBeforeDie`, started once in the
// component's life (before its first frame, which is its first enabling) and
// shown by `_timerView`. It runs only while its state is live and is never
// restarted.
#include "model/Timer.h"
#include "platform/runtime/Object.h"
#include "units/Transition.h"

class Bot;

namespace Velmor::IdleGame {
class TimerView;
}

class BotWaitForTargetTransition : public Transition {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ResetForReuse() override {
        Transition::ResetForReuse();
        _timer.Reset();
    }

    const Velmor::IdleGame::Model::ITimer& Timer() const { return _timer; }

private:
    void OnTargetNotDetected();
    void OnTimeOver() { SetNeedTransit(true); }

    float _waitTime = 0.0f;  ///< seconds after the last failed search
    Velmor::IdleGame::Model::Timer _timer;
    platform::Ref<Bot> _bot;
};

class BotDieTransition : public Transition {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ResetForReuse() override {
        Transition::ResetForReuse();
        _timer.Reset();
    }

    const Velmor::IdleGame::Model::ITimer& Timer() const { return _timer; }

private:
    void OnTimeOver() { SetNeedTransit(true); }

    platform::Ref<Velmor::IdleGame::TimerView> _timerView;
    float _timerBeforeDie = 0.0f;  ///< seconds
    Velmor::IdleGame::Model::Timer _timer;
};
