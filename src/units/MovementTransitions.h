#pragma once
// Transitions that fire when a walk ends or the line moves.
//   BotEnterBattleTransition          a friendly soldier's walk ended (its movement's Completed)
//   DistanceTransition                a walk ended (the same, for any soldier: enemies use it)
//   EndMovementTransition             per frame: the agent's remaining distance is exactly 0
//   BotOffensiveTransition            the squad was given a new line (FriendlyBot.Offensiving)
//   BotRannedIntoNewTrenchTransition  the offensive run ended (BotOffensiveState.Completed)
#include "platform/runtime/Object.h"
#include "units/Transition.h"

class BotMovement;
class BotOffensiveState;

namespace platform {
class NavMeshAgent;
}

namespace Velmor::IdleGame {
class FriendlyBot;
}

class BotEnterBattleTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCompleted() { SetNeedTransit(true); }

    platform::Ref<Velmor::IdleGame::FriendlyBot> _friendlyBot;
    platform::Ref<BotMovement> _listened;  // the movement attached to, so the same one is detached
};

class DistanceTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCompleted() { SetNeedTransit(true); }

    platform::Ref<BotMovement> _botMovement;
};

class EndMovementTransition : public Transition {
public:
    void Awake() override;
    void Update() override;

private:
    platform::Ref<platform::NavMeshAgent> _agent;
};

class BotOffensiveTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOffensiving() { SetNeedTransit(true); }

    platform::Ref<Velmor::IdleGame::FriendlyBot> _friendlyBot;
};

class BotRannedIntoNewTrenchTransition : public Transition {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCompleted() { SetNeedTransit(true); }

    platform::Ref<BotOffensiveState> _botOffensiveState;
};
