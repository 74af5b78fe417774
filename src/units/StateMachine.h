#pragma once
// Drives a soldier's states: once per frame it asks the current state for a
// raised transition and switches (at most once per frame). It starts idle and
// enters `_firstState` whenever the soldier raises StateMachineReseting
// (ActivateBot, ResetStateMachine). A reset does not exit the state that was
// current: states that must not survive it exit themselves on the same event.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class Bot;
class State;

class StateMachine : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The state last entered, or none (before the first reset, or after a
    /// transition without a target).
    State* CurrentState() const;
    /// Wiring from code (tests, tools).
    void SetFirstState(State* state);

private:
    void Transit(State* next);
    void OnStateMachineReseting();

    platform::Ref<State> _firstState;
    platform::Ref<State> _currentState;
    platform::Ref<Bot> _bot;
};
