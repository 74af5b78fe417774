#pragma once
// A friendly soldier lies wounded: its death countdown runs (shown by the
// countdown view above it) and, unless it is healed first, ends in DieNow.
// Leaving the state freezes the countdown; the next wounding starts it afresh.
#include "model/Timer.h"
#include "platform/runtime/Object.h"
#include "units/State.h"

namespace Velmor::IdleGame {
class DeathTimerView;
}

class BotPredieState : public State {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ResetForReuse() override {
        State::ResetForReuse();
        _timer.Reset();
    }

    /// The death countdown.
    const Velmor::IdleGame::Model::ITimer& Timer() const { return _timer; }

private:
    void OnTimeOver();

    platform::Ref<Velmor::IdleGame::DeathTimerView> _deathTimerView;
    float _timeToDeath = 10.0f;  ///< seconds a wounded soldier lives without healing
    Velmor::IdleGame::Model::Timer _timer;
};
