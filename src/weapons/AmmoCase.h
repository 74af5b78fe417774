#pragma once
// A soldier's supply of shooting time (AmmoCase) and a station that refills
// one after a fixed time (ReloadPlace). Scene wiring starts, pauses and
// refills them; the battle logic reads only IsEmpty.
#include <memory>

#include "model/Timer.h"
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class StateMachine;

class AmmoCase : public platform::Component {
public:
    /// The shooting time ran out.
    platform::Event<> Completed;
    /// The case was refilled.
    platform::Event<> Filled;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Starts counting down a full case's shooting time.
    void StartShoot();
    /// Holds the count where it is until Restume.
    void Pause() { _isPaused = true; }
    void Restume() { _isPaused = false; }
    /// Not empty any more; raises Filled.
    void Fill();

    /// True when created and whenever the shooting time ran out, until Fill.
    bool IsEmpty() const { return _isEmpty; }
    bool IsPaused() const { return _isPaused; }
    const Velmor::IdleGame::Model::ITimer& ShootTimer() const { return _timer; }

private:
    void OnTimeOver();

    float _shootTime = 10.0f;  ///< seconds a full case lasts while shooting
    Velmor::IdleGame::Model::Timer _timer;
    bool _isEmpty = true;
    bool _isPaused = false;
};

class ReloadPlace : public platform::Component {
public:
    /// A refill ended.
    platform::Event<> Completed;

    void Reflect(platform::FieldVisitor& v) override;
    void Update() override;
    void OnDestroy() override;

    /// Refills the AmmoCase on the unit's object after `_reloadTime`; ignored while busy.
    void StartReload(StateMachine* unit);
    bool IsBusy() const { return _isBusy; }
    /// Time left of the refill over `_reloadTime`: 1 at its start, 0 at its end
    /// (0 before any refill was started).
    float Progress() const;

private:
    void OnTimeOver();

    float _reloadTime = 3.0f;  ///< seconds of one refill, > 0
    std::unique_ptr<Velmor::IdleGame::Model::Timer> _timer;  // a new one for every refill
    std::unique_ptr<Velmor::IdleGame::Model::Timer> _retiredTimer;
    platform::Ref<AmmoCase> _currentAmmoCase;
    bool _isBusy = false;
};

/// The reload place's look; no data and no behaviour.
class ReloadPlaceView : public platform::Component {};
