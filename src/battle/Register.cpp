#include "battle/Register.h"

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "battle/FriendlyBotSpawner.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterBattleComponents() {
    [[maybe_unused]] auto& registry = platform::ComponentRegistry::Global();
    registry.Register<Velmor::IdleGame::CharacterPosition>("CharacterPosition");
    registry.Register<Velmor::IdleGame::BotPlacement>("BotPlacement");
    registry.Register<FriendlyBotSpawner>("FriendlyBotSpawner");
}
