#include "economy/Register.h"

#include "economy/GUIDComponent.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterEconomyComponents() {
    auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Velmor::IdleGame::GUIDComponent>("GUIDComponent");
}
