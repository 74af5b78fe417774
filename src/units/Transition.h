#pragma once
// One way out of a soldier's state: a trigger that tells the state machine to
// switch to `TargetState` at its next per-frame step.
//
// Only the state that lists a transition switches it on and off: it is
// enabled exactly while that state is live. While enabled a concrete
// transition listens to its trigger (an event or a per-frame test) and raises
// `NeedTransit`; disabled it ignores everything and its flag is cleared.
//
// Subclasses: an OnEnable of their own first calls `Transition::OnEnable()`
// (which clears the flag) and then attaches to the trigger; OnDisable
// detaches; a per-frame test runs only while enabled (Update does that).
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

class State;

class Transition : public platform::Component, public platform::Reusable {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// The base enable step: a re-enabled transition starts with its flag down.
    void OnEnable() override { _needTransit = false; }
    /// A pooled soldier's next life starts with the flag down. Transitions
    /// with run-time members of their own extend it (calling this one).
    void ResetForReuse() override { _needTransit = false; }

    /// True when this transition wants to fire.
    bool NeedTransit() const { return _needTransit; }
    /// The state to switch to; may be none (the flag is then consumed without a switch).
    State* TargetState() const;
    /// Lowers the flag.
    void DisableTransit() { _needTransit = false; }
    /// Wiring from code (tests, tools).
    void SetTargetState(State* state);

protected:
    void SetNeedTransit(bool needTransit) { _needTransit = needTransit; }

private:
    platform::Ref<State> _targetState;
    bool _needTransit = false;
};
