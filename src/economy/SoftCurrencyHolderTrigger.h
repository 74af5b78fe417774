#pragma once
// The volume of buy zones, upgrade stations and trench capture: only the
// player carries a wallet, so it reacts to the player alone.
#include "economy/CurrencyHolder.h"
#include "stacks/Trigger.h"

namespace Velmor::IdleGame {

class SoftCurrencyHolderTrigger : public Trigger<SoftCurrencyHolder> {};

}  // namespace Velmor::IdleGame
