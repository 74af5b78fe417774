#pragma once
// The volume of interaction zones and stack counters: reports carriers of a stack.
#include "stacks/StackPresenter.h"
#include "stacks/Trigger.h"

namespace Velmor::IdleGame {

class StackPresenterTrigger : public Trigger<StackPresenter> {};

}  // namespace Velmor::IdleGame
