/*
 * Enters the units components in the global component registry, pairing each class with a string
 * name. The function is one straight run of calls with no branches and no results to check. It
 * covers base classes, the states and transitions of the soldiers' graphs, animation, the wounded
 * overlay and a test helper.
 */
#include "units/Register.h"

#include "platform/runtime/ComponentRegistry.h"
#include "units/Ally.h"
#include "units/BotAnimations.h"
#include "units/Ammunition.h"
#include "units/BotCollision.h"
#include "units/BotDieState.h"
#include "units/BotMovement.h"
#include "units/BotPredieState.h"
#include "units/BotShootState.h"
#include "units/BotWaitToTargetState.h"
#include "units/CountdownTransitions.h"
#include "units/DeathTimerView.h"
#include "units/Enemy.h"
#include "units/EnemyBotReloadWeaponState.h"
#include "units/FriendlyBot.h"
#include "units/HealingZone.h"
#include "units/Killers.h"
#include "units/PoseDrill.h"
#include "units/Health.h"
#include "units/MovementTransitions.h"
#include "units/MovingStates.h"
#include "units/QueueStates.h"
#include "units/ReloadTransitions.h"
#include "units/SoldierTransitions.h"
#include "units/State.h"
#include "units/StateMachine.h"
#include "units/TargetTransitions.h"
#include "units/Transition.h"
#include "units/WoundedIndicator.h"
#include "units/WoundedPointer.h"
#include "units/WoundedPointersPool.h"

// A component type added to this folder needs its header included above and a Register line here.
void RegisterUnitsComponents() {
    // Bound by reference, because the names have to land in the shared registry and not in a local
    // copy.
    auto& r = platform::ComponentRegistry::Global();
    r.Register<BotMovement>("BotMovement");
    r.Register<Health>("Health");
    // Types from Velmor::IdleGame are entered under the bare class name, without the namespace. A
    // class of the same name in another namespace would therefore ask for the same key.
    r.Register<Velmor::IdleGame::HealingZone>("HealingZone");
    r.Register<Velmor::IdleGame::DeathTimerView>("DeathTimerView");
    r.Register<Ammunition>("Ammunition");
    r.Register<Velmor::IdleGame::Enemy>("Enemy");
    r.Register<Velmor::IdleGame::FriendlyBot>("FriendlyBot");
    r.Register<Ally>("Ally");
    r.Register<StateMachine>("StateMachine");
    // The base class is registered beside its derived states. By itself it switches its listed
    // transitions on and off and raises its events, which is enough for a state that just waits
    // for a way out.
    r.Register<State>("State");
    r.Register<Transition>("Transition");
    r.Register<EnemyKiller>("EnemyKiller");
    r.Register<FriendKiller>("FriendKiller");
    r.Register<BotCollision>("BotCollision");
    r.Register<BotShootState>("BotShootState");
    r.Register<BotPredieState>("BotPredieState");
    r.Register<BotDieState>("BotDieState");
    // These three cover a soldier's fall, death and healing: PreDied and Healed come from a
    // friendly soldier, Died from an enemy.
    r.Register<PredieTransition>("PredieTransition");
    r.Register<EnemyDieTransition>("EnemyDieTransition");
    r.Register<BotHealedTransition>("BotHealedTransition");

    // The soldiers' states and transitions of both sides' graphs.
    r.Register<BotMoveState>("BotMoveState");
    r.Register<MoveToBattleState>("MoveToBattleState");
    r.Register<MoveToReloadState>("MoveToReloadState");
    r.Register<BotOffensiveState>("BotOffensiveState");
    r.Register<BotWaitToTargetState>("BotWaitToTargetState");
    r.Register<EnemyBotReloadWeaponState>("EnemyBotReloadWeaponState");
    // QueueState and ReloadState are listed with the graph states although the game's soldier
    // templates leave them out.
    r.Register<QueueState>("QueueState");
    r.Register<ReloadState>("ReloadState");
    // The string copies the class's spelling, capital T included, so a lookup by name has to use
    // it too.
    r.Register<BoTTargetChoosedTransition>("BoTTargetChoosedTransition");
    r.Register<TargetResetTransition>("TargetResetTransition");
    r.Register<BotNeedReloadTransition>("BotNeedReloadTransition");
    r.Register<BotEnterBattleTransition>("BotEnterBattleTransition");
    r.Register<DistanceTransition>("DistanceTransition");
    r.Register<EndMovementTransition>("EndMovementTransition");
    r.Register<BotOffensiveTransition>("BotOffensiveTransition");
    r.Register<BotRannedIntoNewTrenchTransition>("BotRannedIntoNewTrenchTransition");
    r.Register<RunToReloadTransition>("RunToReloadTransition");
    // The enemy's counterpart of RunToReloadTransition: it waits for a countdown instead of the
    // soldier's Reloaded event.
    r.Register<EnemyBotReloadedTransition>("EnemyBotReloadedTransition");
    r.Register<ReloadToRunTransition>("ReloadToRunTransition");
    r.Register<BotWaitForTargetTransition>("BotWaitForTargetTransition");
    r.Register<BotDieTransition>("BotDieTransition");

    // The soldier animation.
    r.Register<BotAnimations>("BotAnimations");
    r.Register<EnemyAnimations>("EnemyAnimations");

    // The wounded-soldier overlay.
    r.Register<WoundedPointer>("WoundedPointer");
    r.Register<WoundedPointersPool>("WoundedPointersPool");
    r.Register<WoundedIndicator>("WoundedIndicator");

    // Test-scene scaffolding.
    r.Register<PoseDrill>("PoseDrill");
}
