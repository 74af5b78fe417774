#include "units/StateMachine.h"

#include "platform/runtime/GameObject.h"
#include "units/Bot.h"
#include "units/State.h"

void StateMachine::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_firstState", _firstState); }

void StateMachine::Awake() { _bot = GetComponent<Bot>(); }

void StateMachine::OnEnable() {
    if (Bot* bot = _bot.Get()) bot->StateMachineReseting.Add<&StateMachine::OnStateMachineReseting>(this);
}

void StateMachine::OnDisable() {
    if (Bot* bot = _bot.Get()) bot->StateMachineReseting.Remove<&StateMachine::OnStateMachineReseting>(this);
}

State* StateMachine::CurrentState() const { return _currentState.Get(); }

void StateMachine::SetFirstState(State* state) { _firstState = state; }

void StateMachine::Update() {
    State* current = _currentState.Get();
    if (!current) return;
    if (State* next = current->GetNextState()) Transit(next);
}

void StateMachine::Transit(State* next) {
    if (State* current = _currentState.Get()) current->Exit();
    _currentState = next;
    if (next) next->Enter();
}

// The state that was current is left as it is: it goes on beside the first
// state unless it exits itself on the same event.
void StateMachine::OnStateMachineReseting() {
    _currentState = _firstState;
    if (State* first = _currentState.Get()) first->Enter();
}
