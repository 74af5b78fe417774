#include "units/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "units/BotMovement.h"
#include "units/DeathTimerView.h"
#include "units/HealingZone.h"
#include "units/Health.h"

void RegisterUnitsComponents() {
    auto& r = platform::ComponentRegistry::Global();
    r.Register<BotMovement>("BotMovement");
    r.Register<Health>("Health");
    r.Register<Velmor::IdleGame::HealingZone>("HealingZone");
    r.Register<Velmor::IdleGame::DeathTimerView>("DeathTimerView");
}
