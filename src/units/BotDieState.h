#pragma once
// The dead end of an enemy's state machine: nothing happens here until the
// soldier is brought back into play (ActivateBot enters the first state).
#include "units/State.h"

class BotDieState : public State {};
