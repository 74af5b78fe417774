#pragma once
// One behaviour of a soldier (walking to its slot, waiting for a target,
// shooting, lying wounded ...), switched by the soldier's StateMachine.
//
// The design rests on the enabled flag: a live state is an enabled component
// and so are the transitions it lists; a dormant state and its transitions
// are disabled and do nothing. Concrete states start their behaviour in
// OnEnable (or in a handler of their own `Entered`) and stop it in OnDisable.
//
// On creation every state exits itself, so a state the template has enabled
// begins dormant with its transitions off. A state the template has disabled
// leaves its transitions as the template has them: keep state components
// enabled in templates. A concrete state overriding Awake calls State::Awake.
#include <utility>
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

class Bot;
class Transition;

namespace platform {
class NavMeshAgent;
}

class State : public platform::Component, public platform::Reusable {
public:
    /// End of a successful Enter (after the transitions were switched on).
    platform::Event<> Entered;
    /// End of every Exit, also of one on a dormant state.
    platform::Event<> WasExit;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    /// A pooled soldier's next life: nobody listens to the state. States with
    /// run-time members of their own extend it (calling this one).
    void ResetForReuse() override;

    /// Makes the state live: enables it (its OnEnable runs now), then its
    /// transitions in list order, then raises Entered. Nothing on a live state.
    void Enter();
    /// Makes the state dormant: lowers and disables every transition in list
    /// order, then disables the state. Raises WasExit in every case.
    void Exit();
    /// Consumes the first raised flag in list order and returns its target
    /// (which may be none); none when no flag is raised. Later flags stay up.
    State* GetNextState();

    const std::vector<platform::Ref<Transition>>& Transitions() const { return _transitions; }
    /// Wiring from code (tests, tools); scene data sets the list by name.
    void SetTransitions(std::vector<platform::Ref<Transition>> transitions) { _transitions = std::move(transitions); }

protected:
    /// The soldier on the same object, looked up on creation.
    platform::Ref<::Bot> Bot;
    /// The soldier's path-finding agent on the same object, looked up on creation.
    platform::Ref<platform::NavMeshAgent> Agent;

private:
    /// the ways out, in priority order
    std::vector<platform::Ref<Transition>> _transitions;
};
