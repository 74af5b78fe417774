#include "weapons/Register.h"

#include "platform/runtime/ComponentRegistry.h"

void RegisterWeaponsComponents() {
    [[maybe_unused]] auto& registry = platform::ComponentRegistry::Global();
}
