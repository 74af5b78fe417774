#include "flow/Register.h"

#include "flow/Boot.h"
#include "flow/LevelLoader.h"
#include "flow/LevelSwap.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterFlowComponents() {
    auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Boot>("Boot");
    registry.Register<LevelLoader>("LevelLoader");
    registry.Register<LevelSwap>("LevelSwap");
}
