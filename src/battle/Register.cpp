/*
 * Ties each battle component class to the name it is looked up by in the process-wide component
 * registry. One call enters them all, and it has to come before anything asks the registry for one
 * of these names.
 */
#include "battle/Register.h"

#include "battle/BarricadeSwitcher.h"
#include "battle/BattleReport.h"
#include "battle/Battleground.h"
#include "battle/BotPlacement.h"
#include "battle/CaptureView.h"
#include "battle/CharacterPosition.h"
#include "battle/EnemyMoneyEarner.h"
#include "battle/EnemySpawner.h"
#include "battle/EnemyTrigger.h"
#include "battle/FinishScene.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/OffensiveSystem.h"
#include "battle/RangeDrill.h"
#include "battle/TranchCapture.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterBattleComponents() {
    [[maybe_unused]] auto& registry = platform::ComponentRegistry::Global();
    // The name is a plain string without the namespace, so renaming the class does not change it,
    // and a class of the same name in another namespace would claim the same entry.
    registry.Register<Velmor::IdleGame::CharacterPosition>("CharacterPosition");
    registry.Register<Velmor::IdleGame::BotPlacement>("BotPlacement");
    registry.Register<FriendlyBotSpawner>("FriendlyBotSpawner");
    registry.Register<Battleground>("Battleground");
    // BattleField, TranchPart, CaptureImage and CurrencyFromEnemy have no include of their own
    // name above; their declarations arrive through the other headers, so check for them before
    // dropping an include.
    registry.Register<BattleField>("BattleField");

    // Waves, the advance line by line, trench capture and the end of the battle.
    registry.Register<EnemySpawner>("EnemySpawner");
    registry.Register<OffensiveSystem>("OffensiveSystem");
    registry.Register<TranchCapture>("TranchCapture");
    registry.Register<TranchPart>("TranchPart");
    registry.Register<CaptureView>("CaptureView");
    registry.Register<CaptureImage>("CaptureImage");
    registry.Register<BarricadeSwitcher>("BarricadeSwitcher");
    registry.Register<FinishScene>("FinishScene");
    registry.Register<BattleReport>("BattleReport");

    // Battlefield money.
    registry.Register<EnemyTrigger>("EnemyTrigger");
    registry.Register<EnemyMoneyEarner>("EnemyMoneyEarner");
    registry.Register<CurrencyFromEnemy>("CurrencyFromEnemy");

    // Test-range scaffolding.
    registry.Register<RangeDrill>("RangeDrill");
}
