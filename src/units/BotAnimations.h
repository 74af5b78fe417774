#pragma once
// The soldier animation: components on a soldier's model (the child object
// carrying its Animator) that switch the animator graph's boolean parameters
// from the soldier's events, one parameter true at a time
// (BotAmimationsConstants):
//
//   friendly (BotAnimations)             enemy (EnemyAnimations)
//   walk started      Walk               walk started     Walk (nothing cleared)
//   walk ended        Idle               (walk ended: nothing, it walks in place)
//   waiting state     Waiting            waiting state    Idle
//   shooting state    Shoot              shooting state   Shoot
//   fell wounded      Death              died             Death
//   healed            Idle
//
// Switching clears the parameter set last and sets the new one. An enemy's
// walk sets Walk without clearing, so an enemy that shoots and then walks
// has both Shoot and Walk true (the graph shows the walk). An enemy switched
// off after its death clears its last parameter, so a reused enemy starts
// its next life with every parameter false.
//
// The hub, the movement and the two states are looked up on creation on
// this object or its ancestors; handlers are attached while enabled.
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "units/BotAmimationsConstants.h"

class BotMovement;
class BotShootState;
class BotWaitToTargetState;

namespace platform {
class Animator;
}

namespace Velmor::IdleGame {
class Enemy;
class FriendlyBot;
}  // namespace Velmor::IdleGame

/// What both sides share: the look-ups and the switching rule.
class SoldierAnimations : public platform::Component, public platform::Reusable {
public:
    /// A pooled soldier's next life starts with no parameter set yet.
    void ResetForReuse() override { _activeAnimation.clear(); }
    /// The parameter set true last, or "" before the first.
    const std::string& ActiveAnimation() const { return _activeAnimation; }

protected:
    /// Finds the animator on this object and the soldier's parts above it.
    void LookUp();
    /// Clears the active parameter (if any), then makes `includedAnimation` the active one and sets it.
    void ChangeAnimation(const char* includedAnimation);
    /// Makes `animation` the active one and sets it, clearing nothing.
    void SetOnly(const char* animation);
    void SetParameter(const std::string& name, bool value) const;

    platform::Ref<platform::Animator> _animator;
    platform::Ref<BotMovement> _botMovement;
    platform::Ref<BotWaitToTargetState> _botWaitToTargetState;
    platform::Ref<BotShootState> _botShootState;
    std::string _activeAnimation;
};

class BotAnimations : public SoldierAnimations {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWalkStarted();
    void OnWalkCompleted() { ChangeAnimation(BotAmimationsConstants::Idle); }
    void OnWaiting() { ChangeAnimation(BotAmimationsConstants::Waiting); }
    void OnShooting() { ChangeAnimation(BotAmimationsConstants::Shoot); }
    void OnPreDied(Velmor::IdleGame::FriendlyBot*) { ChangeAnimation(BotAmimationsConstants::Death); }
    void OnHealed() { ChangeAnimation(BotAmimationsConstants::Idle); }

    platform::Ref<Velmor::IdleGame::FriendlyBot> _bot;
};

class EnemyAnimations : public SoldierAnimations {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWalkStarted() { SetOnly(BotAmimationsConstants::Walk); }
    void OnWaiting() { ChangeAnimation(BotAmimationsConstants::Idle); }
    void OnShooting() { ChangeAnimation(BotAmimationsConstants::Shoot); }
    void OnDied(Velmor::IdleGame::Enemy*) { ChangeAnimation(BotAmimationsConstants::Death); }

    platform::Ref<Velmor::IdleGame::Enemy> _enemy;
};
