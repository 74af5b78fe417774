/*
 * Exposes the transition's target state to field visitors and callers, through a reference that
 * may be empty.
 */
#include "units/Transition.h"

#include "platform/runtime/GameObject.h"
#include "units/State.h"

void Transition::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_targetState", _targetState); }

State* Transition::TargetState() const { return _targetState.Get(); }


void Transition::SetTargetState(State* state) { _targetState = state; }
