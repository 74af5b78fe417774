/*
 * Sends a soldier walking when a state is entered and reports its arrival. While a state component
 * is enabled it listens to its own Entered; OnEntered finds the soldier's movement, then starts a
 * walk to the slot or hands the soldier to the reload queue. Except in BotMoveState, it next
 * listens for the movement's Completed, and OnArrived detaches again and raises the state's own
 * Completed. A missing soldier, movement, slot or queue is logged and ends the entry early,
 * without waiting for an arrival.
 */
#include "units/MovingStates.h"

#include <string>

#include "battle/CharacterPosition.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "units/Bot.h"
#include "units/BotMovement.h"
#include "weapons/ReloadQueue.h"

namespace {

std::string NameOf(const platform::Component& state) { return state.GetGameObject()->Path(); }

/// The soldier's movement, or null after logging what is missing.
BotMovement* MovementOf(const platform::Component& state, Bot* bot) {
    if (!bot) {
        platform::Log().error("{} on '{}': no soldier (Bot) on the object", state.TypeName(), NameOf(state));
        return nullptr;
    }
    BotMovement* movement = bot->Movement();
    if (!movement) platform::Log().error("{} on '{}': the soldier has no BotMovement", state.TypeName(), NameOf(state));
    return movement;
}

/// Walks the soldier to its slot; false (logged) when it has no slot or cannot walk.
bool WalkToSlot(const platform::Component& state, Bot* bot) {
    BotMovement* movement = MovementOf(state, bot);
    // A movement that is not null also proves that bot is not null, which is why bot is used
    // unchecked from here on.
    if (!movement) return false;
    platform::Transform* slot = bot->TargetBotPosition();
    if (!slot) {
        platform::Log().error("{} on '{}': the soldier has no slot to walk to; it stays where it is", state.TypeName(),
                              NameOf(state));
        return false;
    }
    movement->Move(slot->Position());
    return true;
}

}  // namespace

// ===== BotMoveState ========================================================

void BotMoveState::OnEnable() { Entered.Add<&BotMoveState::OnEntered>(this); }

void BotMoveState::OnDisable() { Entered.Remove<&BotMoveState::OnEntered>(this); }

// The result is ignored because this state reports no arrival itself; DistanceTransition and
// BotEnterBattleTransition hear of it from the movement directly.
void BotMoveState::OnEntered() { WalkToSlot(*this, Bot.Get()); }

// ===== MoveToBattleState ===================================================

void MoveToBattleState::OnEnable() { Entered.Add<&MoveToBattleState::OnEntered>(this); }

void MoveToBattleState::OnDisable() { Entered.Remove<&MoveToBattleState::OnEntered>(this); }

void MoveToBattleState::OnEntered() {
    ::Bot* bot = Bot.Get();
    if (!WalkToSlot(*this, bot)) return;
    // Attached only once a walk was ordered, so a failed start leaves no handler behind.
    bot->Movement()->Completed.Add<&MoveToBattleState::OnArrived>(this);
}

void MoveToBattleState::OnArrived() {
    // Detached before Completed is raised: the states share one movement, and a handler left on it
    // would take the end of a later walk for this arrival.
    if (::Bot* bot = Bot.Get(); bot && bot->Movement())
        bot->Movement()->Completed.Remove<&MoveToBattleState::OnArrived>(this);
    Completed.Raise();
}

// ===== MoveToReloadState ===================================================

void MoveToReloadState::OnEnable() { Entered.Add<&MoveToReloadState::OnEntered>(this); }

void MoveToReloadState::OnDisable() { Entered.Remove<&MoveToReloadState::OnEntered>(this); }

// A newly trained soldier has no slot yet: it joins the queue without
// releasing anything. TargetPosition keeps the released slot until the queue
// assigns the next one.
void MoveToReloadState::OnEntered() {
    ::Bot* bot = Bot.Get();
    // Movement and queue are both checked before the slot is dropped, so a soldier that cannot go
    // to reload keeps its place.
    BotMovement* movement = MovementOf(*this, bot);
    if (!movement) return;
    ReloadQueue* queue = bot->ReloadQueue();
    if (!queue) {
        platform::Log().error("MoveToReloadState on '{}': the soldier has no reload queue; it stays where it is",
                              NameOf(*this));
        return;
    }
    // Released before joining, because once the queue has assigned a new place TargetPosition
    // names that one, and dropping it then would free the wrong slot.
    if (Velmor::IdleGame::CharacterPosition* slot = bot->TargetPosition()) slot->DropPosition();
    queue->AddBotToQueue(bot);
    // No Move is ordered here: bringing the soldier to its place is left to the queue, and this
    // state only waits for the movement to complete.
    movement->Completed.Add<&MoveToReloadState::OnArrived>(this);
}

void MoveToReloadState::OnArrived() {
    if (::Bot* bot = Bot.Get(); bot && bot->Movement())
        bot->Movement()->Completed.Remove<&MoveToReloadState::OnArrived>(this);
    Completed.Raise();
}

// ===== BotOffensiveState ===================================================

void BotOffensiveState::OnEnable() { Entered.Add<&BotOffensiveState::OnEntered>(this); }

void BotOffensiveState::OnDisable() { Entered.Remove<&BotOffensiveState::OnEntered>(this); }

void BotOffensiveState::OnEntered() {
    ::Bot* bot = Bot.Get();
    if (!MovementOf(*this, bot)) return;
    ReloadQueue* queue = bot->ReloadQueue();
    if (!queue) {
        platform::Log().error("BotOffensiveState on '{}': the soldier has no reload queue to give it a new slot",
                              NameOf(*this));
        return;
    }
    // Has to come before WalkToSlot, which reads the slot held at that moment; in the other order
    // the soldier would run to its old place.
    queue->SendBotToNewPosition(bot);
    if (!WalkToSlot(*this, bot)) return;
    bot->Movement()->Completed.Add<&BotOffensiveState::OnArrived>(this);
}

void BotOffensiveState::OnArrived() {
    if (::Bot* bot = Bot.Get(); bot && bot->Movement())
        bot->Movement()->Completed.Remove<&BotOffensiveState::OnArrived>(this);
    // BotRannedIntoNewTrenchTransition listens to this. The movement's handler is already off by
    // now, so a walk begun by the next state does not lead back here.
    Completed.Raise();
}
