#pragma once
// Transitions that fire on a soldier's fall, death and healing.
//   PredieTransition    a friendly soldier fell wounded (PreDied)
//   EnemyDieTransition  an enemy died (Died)
//   BotHealedTransition a wounded friendly soldier was healed (Healed); while
//                       it listens, the healing zone's volume is open
#include "platform/runtime/Object.h"
#include "units/Transition.h"

namespace platform {
class Collider;
}

namespace Velmor::IdleGame {
class DeathTimerView;
class Enemy;
class FriendlyBot;
}  // namespace Velmor::IdleGame

class PredieTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPreDied(Velmor::IdleGame::FriendlyBot*) { SetNeedTransit(true); }

    platform::Ref<Velmor::IdleGame::FriendlyBot> _friendlyBot;
};

class EnemyDieTransition : public Transition {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDied(Velmor::IdleGame::Enemy*) { SetNeedTransit(true); }

    platform::Ref<Velmor::IdleGame::Enemy> _enemy;
};

class BotHealedTransition : public Transition {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnHealed();

    platform::Ref<Velmor::IdleGame::FriendlyBot> _bot;
    /// the healing zone's volume, opened while the soldier lies wounded
    platform::Ref<platform::Collider> _healingTrigger;
    platform::Ref<Velmor::IdleGame::DeathTimerView> _deathTimerView;
};
