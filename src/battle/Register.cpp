#include "battle/Register.h"

#include "platform/runtime/ComponentRegistry.h"

void RegisterBattleComponents() {
    [[maybe_unused]] auto& registry = platform::ComponentRegistry::Global();
}
