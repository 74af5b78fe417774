#pragma once
// A barrack's training: keeps the barrack's squad at its capacity by
// creating one friendly soldier each time its countdown ends while fewer
// soldiers are alive than the capacity.
//
// The barrack's upgrade station sets the capacity, the training time and the
// level (Init) and restarts the countdown (UpdateStatus) when the level
// starts and after every upgrade. Each death makes every later training
// `_respawnDelayAfterBotDeath` longer until the next Init sets the time
// afresh; a death starts a training only when none is under way.
//
// A trained soldier is made from `_soldierTemplate` at `_spawnZone`, under
// `_container`, handed the steering target, announced (FriendlyBotSpawned),
// joined to the barrack's reload queue (Init) and brought into play
// (ActivateBot), in that order.
#include <cstdint>
#include <vector>

#include "model/Timer.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "units/UnitTypes.h"

class ReloadQueue;

namespace platform {
class Template;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {
class FriendlyBot;
class TimerView;
}  // namespace Velmor::IdleGame

class FriendlyBotSpawner : public platform::Component {
public:
    /// A soldier was created and placed, before it joins its queue and comes
    /// into play (argument: the new soldier).
    platform::Event<Velmor::IdleGame::FriendlyBot*> FriendlyBotSpawned;
    /// After Init, every training and every death: (living soldiers, capacity).
    platform::Event<int, int> SoldiersCountChanged;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Capacity (soldiers), training time (seconds) and barrack level; raises
    /// SoldiersCountChanged. The countdown is left as it is.
    void Init(int capacity, float delay, int level);
    /// Starts the countdown with the current training time, full squad or not.
    void UpdateStatus();
    /// Makes ready in the template pool, while the level loads, the soldiers
    /// (and their shots) of a squad of `squad`, so that training takes no
    /// copy in the battle; asking again only adds what a larger squad needs.
    void PrepareSoldiers(int squad);

    /// The training countdown, for views.
    const Velmor::IdleGame::Model::ITimer& ITimer() const { return _timer; }
    /// The kind of soldiers trained here: the soldier template's troops type.
    /// DataError when the template is unset or has no FriendlyBot on its root.
    ::TroopsType TroopsType() const;
    /// The barrack level from the last Init.
    int Level() const { return _level; }

    /// Living soldiers of this barrack.
    int SpawnCount() const { return _spawnCount; }
    /// Soldiers per squad, from the last Init.
    int SquadCount() const { return _squadCount; }
    /// Seconds of the next training (grows with every death).
    float TimeBetweenSpawn() const { return _lastTimeBetweenSpawn; }

private:
    void OnTimerCompleted();
    void Spawn();
    void OnBotDied(Velmor::IdleGame::FriendlyBot* bot);

    platform::AssetRef<platform::Template> _soldierTemplate;  ///< a FriendlyBot on its root
    platform::Ref<platform::Transform> _container;             ///< parent of the trained soldiers
    platform::Ref<Velmor::IdleGame::TimerView> _timerView;    ///< shows the training countdown
    float _timeBetweenSpawn = 0.0f;            ///< seconds; not read: the time comes from Init
    float _respawnDelayAfterBotDeath = 0.5f;   ///< seconds added to the training time per death
    int _squadCount = 0;                       ///< soldiers, from Init
    platform::Ref<platform::Transform> _spawnZone;       ///< where soldiers appear
    platform::Ref<platform::Transform> _steeringTarget;  ///< faced by soldiers waiting for a target
    platform::Ref<::ReloadQueue> _reloadQueue;           ///< the queue this barrack's soldiers use

    std::vector<platform::Ref<Velmor::IdleGame::FriendlyBot>> _friendlyBots;  ///< living soldiers
    Velmor::IdleGame::Model::Timer _timer;
    int _spawnCount = 0;
    float _lastTimeBetweenSpawn = 0.0f;  ///< seconds
    int _level = 0;
    int _prepared = 0;  ///< soldiers made ready by PrepareSoldiers
    bool _subscribed = false;
};
