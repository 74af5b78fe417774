/*
 * Implements the switch between live and dormant that StateMachine drives: Enter, then
 * GetNextState once a frame, then Exit. The enabled flag is the one record of being live, and the
 * listed transitions follow it.
 */
#include "units/State.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/runtime/GameObject.h"
#include "units/Bot.h"
#include "units/Transition.h"

void State::Reflect(platform::FieldVisitor& v) { platform::Field(v, "Transitions", _transitions); }

void State::Awake() {
    Bot = GetComponent<::Bot>();
    Agent = GetComponent<platform::NavMeshAgent>();
    Exit();
}

void State::ResetForReuse() {
    Entered.Clear();
    WasExit.Clear();
}

void State::Enter() {
    if (Enabled()) return;
    SetEnabled(true);
    for (const auto& t : _transitions)
        if (Transition* transition = t.Get()) transition->SetEnabled(true);
    // Raised last, so a handler that sets off a transition's event at once finds it listening.
    Entered.Raise();
}

void State::Exit() {
    if (Enabled()) {
        for (const auto& t : _transitions) {
            if (Transition* transition = t.Get()) {
                // Several flags can be up together. If A and B are raised and A is taken, B would
                // otherwise still be up at the next Enter and end the state at once.
                transition->DisableTransit();
                transition->SetEnabled(false);
            }
        }
        SetEnabled(false);
    }
    WasExit.Raise();
}

State* State::GetNextState() {
    for (const auto& t : _transitions) {
        Transition* transition = t.Get();
        if (!transition || !transition->NeedTransit()) continue;
        // Spent even if the target is none; the machine then stays in this state.
        transition->DisableTransit();
        return transition->TargetState();
    }
    return nullptr;
}

