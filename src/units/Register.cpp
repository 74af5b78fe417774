#include "units/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "units/BotMovement.h"

void RegisterUnitsComponents() {
    auto& r = platform::ComponentRegistry::Global();
    r.Register<BotMovement>("BotMovement");
}
