/*
 * Turns the end of a walk or a new squad line into a request to leave the current state. Most of
 * these transitions attach to an event while enabled, and the handler calls SetNeedTransit(true);
 * EndMovementTransition polls the agent in Update instead. Where OnEnable is overridden, it runs
 * the base version before attaching, so the base part is done before a handler can fire.
 */
#include "units/MovementTransitions.h"

#include <limits>

#include "platform/nav/NavMeshAgent.h"
#include "platform/runtime/GameObject.h"
#include "units/BotMovement.h"
#include "units/FriendlyBot.h"
#include "units/MovingStates.h"

using Velmor::IdleGame::FriendlyBot;

// ===== BotEnterBattleTransition ============================================

void BotEnterBattleTransition::Awake() { _friendlyBot = GetComponent<FriendlyBot>(); }

void BotEnterBattleTransition::OnEnable() {
    Transition::OnEnable();
    FriendlyBot* bot = _friendlyBot.Get();
    // Asked for on each enable, so a movement the soldier has gained or changed since the last
    // time is picked up. Without a soldier or movement nothing is attached.
    _listened = bot ? bot->Movement() : nullptr;
    if (BotMovement* movement = _listened.Get()) movement->Completed.Add<&BotEnterBattleTransition::OnCompleted>(this);
}

void BotEnterBattleTransition::OnDisable() {
    if (BotMovement* movement = _listened.Get()) movement->Completed.Remove<&BotEnterBattleTransition::OnCompleted>(this);
    _listened.Reset();
}

// ===== DistanceTransition ==================================================

void DistanceTransition::Awake() { _botMovement = GetComponent<BotMovement>(); }

void DistanceTransition::OnEnable() {
    Transition::OnEnable();
    // The component is looked up once in Awake, so the same reference serves for attaching and
    // detaching and no separate record is needed.
    if (BotMovement* movement = _botMovement.Get()) movement->Completed.Add<&DistanceTransition::OnCompleted>(this);
}

void DistanceTransition::OnDisable() {
    if (BotMovement* movement = _botMovement.Get()) movement->Completed.Remove<&DistanceTransition::OnCompleted>(this);
}

// ===== EndMovementTransition ===============================================

void EndMovementTransition::Awake() { _agent = GetComponent<platform::NavMeshAgent>(); }

// Only an exact zero counts, as in the movement's own arrival test.
void EndMovementTransition::Update() {
    const platform::NavMeshAgent* agent = _agent.Get();
    // The limit is the smallest positive float, so a remaining distance of 0 passes, while 0.001
    // or an infinite distance does not. Without an agent no transit is requested.
    if (agent && !(agent->RemainingDistance() > std::numeric_limits<float>::denorm_min())) SetNeedTransit(true);
}

// ===== BotOffensiveTransition ==============================================

void BotOffensiveTransition::Awake() { _friendlyBot = GetComponent<FriendlyBot>(); }

void BotOffensiveTransition::OnEnable() {
    Transition::OnEnable();
    // The event arrives from the reload queue by way of FriendlyBot::OnSquadOffensiving. One
    // raised while this transition is disabled is not caught up on later.
    if (FriendlyBot* bot = _friendlyBot.Get()) bot->Offensiving.Add<&BotOffensiveTransition::OnOffensiving>(this);
}

void BotOffensiveTransition::OnDisable() {
    if (FriendlyBot* bot = _friendlyBot.Get()) bot->Offensiving.Remove<&BotOffensiveTransition::OnOffensiving>(this);
}

// ===== BotRannedIntoNewTrenchTransition ====================================

void BotRannedIntoNewTrenchTransition::Reflect(platform::FieldVisitor& v) {
    Transition::Reflect(v);
    platform::Field(v, "_botOffensiveState", _botOffensiveState);
}

void BotRannedIntoNewTrenchTransition::OnEnable() {
    Transition::OnEnable();
    // The state comes from a reflected field, not from a component lookup; if it is unset, nothing
    // is attached and no event fires this transition.
    if (BotOffensiveState* state = _botOffensiveState.Get())
        state->Completed.Add<&BotRannedIntoNewTrenchTransition::OnCompleted>(this);
}

void BotRannedIntoNewTrenchTransition::OnDisable() {
    if (BotOffensiveState* state = _botOffensiveState.Get())
        state->Completed.Remove<&BotRannedIntoNewTrenchTransition::OnCompleted>(this);
}
