#pragma once
// The enemy side of a level, wave after wave.
//
// Every enemy the level will use is created when it loads, hidden, into a
// pool; nothing is created or destroyed during the battle. A wave is a list
// of squads, a squad a number of enemies of one kind (matched by troops type
// only). While a wave is sent the spawner activates one pooled enemy every
// `_timeBetweenSpawn` seconds, squad after squad, and gives each a position in
// the current enemy line. When as many enemies of the wave have died as it
// sent, the wave is cleared (WaveCleared), and the next one waits for
// SpawnNewWave from the offensive. The last clearance raises AllWavesCleared.
//
// Broken data never stalls a level: an enemy the pool cannot provide is
// skipped with a warning and counted as gone, an empty squad is passed over,
// and a wave of no enemies is cleared as soon as its first spawn is due. A
// pool too small for a wave is reported when the level loads.
#include <string>
#include <vector>

#include "model/Timer.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "units/UnitTypes.h"

namespace platform {
class Template;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {
class BotPlacement;
class Enemy;
class TimerView;
}  // namespace Velmor::IdleGame

/// A number of enemies of one kind (designer record inside a wave).
class EnemySquad {
public:
    void Reflect(platform::FieldVisitor& v);

    /// The enemy template; only its troops type matters when spawning.
    const platform::Template* Enemy() const { return _enemy.Get(); }
    /// enemies, as set (negative counts as none)
    int SquadCount() const { return _squadCount; }

    std::string _label;                               ///< designer's name; not read
    platform::AssetRef<platform::Template> _enemy;    ///< enemy template
    int _squadCount = 0;                              ///< enemies, ≥ 0
};

/// One wave: its squads, sent in list order (designer record).
class EnemyWave {
public:
    void Reflect(platform::FieldVisitor& v);

    int WaveIndex() const { return _waveIndex; }
    const std::vector<EnemySquad>& EnemySquads() const { return _enemySquads; }

    int _waveIndex = 0;  ///< designer's label; not read
    std::vector<EnemySquad> _enemySquads;
};

class EnemySpawner : public platform::Component {
public:
    using Enemy = Velmor::IdleGame::Enemy;

    /// Raised before the enemy is moved, given its position and activated.
    platform::Event<Enemy*> EnemySpawned;
    /// A wave was cleared; argument: the index of the wave to come.
    platform::Event<int> WaveCleared;
    /// The last wave was cleared; argument: the number of waves.
    platform::Event<int> AllWavesCleared;
    /// A pooled enemy died.
    platform::Event<> Dead;

    void Reflect(platform::FieldVisitor& v) override;
    /// Fills and shuffles the pool, checks it against the waves, counts wave 0.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Hands the spawn countdown to its view and starts it.
    void Start() override;
    void Update() override;

    /// Every enemy spawned from now on goes to this line.
    void SetSquadPlacements(Velmor::IdleGame::BotPlacement* botPlacement);
    Velmor::IdleGame::BotPlacement* SquadPlacement() const { return _botPlacement.Get(); }
    /// Counts the current wave afresh and starts the spawn pause; nothing
    /// after the last wave.
    void SpawnNewWave();

    /// Every enemy the level sends (all squads of all waves).
    int GetEnemiesCount() const;
    int WavesCount() const { return static_cast<int>(_enemyWaves.size()); }
    /// Index of the current wave (the one being sent, or the one to come).
    int WaveIndex() const { return _waveIndex; }
    Velmor::IdleGame::Model::ITimer& ITimer() { return _timer; }
    /// Size of the pool.
    int AllEnemies() const { return static_cast<int>(_allEnemies.size()); }
    const std::vector<platform::Ref<Enemy>>& ActivatedEnemies() const { return _activatedEnemies; }
    /// The pool in its shuffled order.
    const std::vector<platform::Ref<Enemy>>& Pool() const { return _allEnemies; }
    const std::vector<EnemyWave>& Waves() const { return _enemyWaves; }

private:
    void Init();
    void CreatePool();
    void ShuffleEnemySquad();
    void CheckPoolAgainstWaves() const;
    void PrepareForWaves();
    void DetermineCountOfEnemiesInWave();
    void OnTimeOver();
    void Spawn();
    /// The squad to spawn from, passing over empty ones; null past the end.
    const EnemySquad* CurrentSquad();
    Enemy* TakeIdleEnemy(::TroopsType type) const;
    void AdvanceAfterSpawn(const EnemySquad& squad);
    void OnEnemyDied(Enemy* enemy);
    /// One enemy of the wave is gone (dead or skipped); clears the wave at the last.
    void CountOff();
    void CheckCleared();
    void ClearWave();
    ::TroopsType TroopsTypeOf(const platform::Template* tpl) const;

    std::vector<EnemySquad> _allSpawnedEnemies;  ///< make-up of the pool
    std::vector<EnemyWave> _enemyWaves;
    platform::Ref<platform::Transform> _container;  ///< parent of the pooled enemies
    platform::Ref<Velmor::IdleGame::TimerView> _timerView;
    float _timeBetweenSpawn = 2.0f;  ///< seconds before each spawn, ≥ 0
    platform::Ref<platform::Transform> _spawnZone;
    platform::Ref<platform::Transform> _steeringTarget;
    platform::Ref<Velmor::IdleGame::BotPlacement> _botPlacement;

    std::vector<platform::Ref<Enemy>> _allEnemies;
    std::vector<platform::Ref<Enemy>> _activatedEnemies;
    /// Troops type of each pool template, read from the instances made of it
    /// (other templates are asked directly).
    std::vector<std::pair<const platform::Template*, ::TroopsType>> _templateTypes;
    Velmor::IdleGame::Model::Timer _timer;
    int _spawnCount = 0;                  ///< enemies spawned so far in the current wave
    int _deadCount = 0;                   ///< enemies of the current wave still to go
    int _spawnCountInSquad = 0;           ///< enemies spawned so far from the current squad
    int _spawnedEnemiesCountInWave = 0;   ///< enemies of the current wave
    int _squadIndex = 0;
    int _waveIndex = 0;
    bool _waveOpen = false;               ///< counted and not yet cleared
};
