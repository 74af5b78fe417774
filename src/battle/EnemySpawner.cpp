#include "battle/EnemySpawner.h"

#include <algorithm>
#include <map>
#include <utility>

#include "battle/BotPlacement.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "stacks/TimerView.h"
#include "units/Enemy.h"
#include "weapons/Weapon.h"

using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::Enemy;

namespace {

int CountOf(const EnemySquad& squad) { return std::max(0, squad.SquadCount()); }

int CountOf(const EnemyWave& wave) {
    int n = 0;
    for (const EnemySquad& s : wave.EnemySquads()) n += CountOf(s);
    return n;
}

}  // namespace

// --- designer records ----------------------------------------------------------

void EnemySquad::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_label", _label);
    platform::Field(v, "_enemy", _enemy);
    platform::Field(v, "_squadCount", _squadCount);
}

void EnemyWave::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_waveIndex", _waveIndex);
    platform::Field(v, "_enemySquads", _enemySquads);
}

// --- spawner -------------------------------------------------------------------

void EnemySpawner::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_allSpawnedEnemies", _allSpawnedEnemies);
    platform::Field(v, "_enemyWaves", _enemyWaves);
    platform::Field(v, "_container", _container);
    platform::Field(v, "_timerView", _timerView);
    platform::Field(v, "_timeBetweenSpawn", _timeBetweenSpawn);
    platform::Field(v, "_spawnZone", _spawnZone);
    platform::Field(v, "_steeringTarget", _steeringTarget);
}

void EnemySpawner::Awake() { Init(); }

void EnemySpawner::Init() {
    CreatePool();
    ShuffleEnemySquad();
    CheckPoolAgainstWaves();
    PrepareForWaves();
    DetermineCountOfEnemiesInWave();
}

// The largest wave, for the list of the enemies sent, and per kind of enemy
// the most that fight at once (a wave is cleared before the next comes), for
// their shots in the template pool: the battle then makes nothing new.
void EnemySpawner::PrepareForWaves() {
    std::size_t largest = 0;
    for (const EnemyWave& wave : _enemyWaves) largest = std::max(largest, static_cast<std::size_t>(CountOf(wave)));
    _activatedEnemies.reserve(largest);
    for (std::size_t t = 0; t < _templateTypes.size(); ++t) {
        // Named apart, not as a structured binding: clang 14 (the sanitizer
        // build's compiler) cannot capture one in the lambda below.
        const auto& tpl = _templateTypes[t].first;
        const auto& type = _templateTypes[t].second;
        // Enemies are matched by troops type: the first template of a type stands for it.
        const auto begin = _templateTypes.begin();
        if (std::any_of(begin, begin + static_cast<std::ptrdiff_t>(t), [&](const auto& e) { return e.second == type; }))
            continue;
        int pooled = 0;
        for (const auto& e : _allEnemies)
            if (e && e->TroopsType() == type) ++pooled;
        int most = 0;
        for (const EnemyWave& wave : _enemyWaves) {
            int n = 0;
            for (const EnemySquad& s : wave.EnemySquads())
                if (TroopsTypeOf(s.Enemy()) == type) n += CountOf(s);
            most = std::max(most, std::min(n, pooled));
        }
        Weapon::PrepareShots(GetWorld(), *tpl, static_cast<std::size_t>(most));
    }
}

void EnemySpawner::CreatePool() {
    const glm::vec3 at = _spawnZone ? _spawnZone->Position() : GetTransform()->Position();
    for (const EnemySquad& squad : _allSpawnedEnemies) {
        const platform::Template* tpl = squad.Enemy();
        if (!tpl) {
            platform::Log().error("EnemySpawner on '{}': a pool entry ('{}') has no enemy template", GetGameObject()->Path(),
                                  squad._label);
            continue;
        }
        for (int i = 0; i < squad.SquadCount(); ++i) {
            platform::GameObject* go = platform::Instantiate(GetWorld(), *tpl, _container.Get(), at, glm::quat(1, 0, 0, 0));
            go->SetActive(false);
            auto* enemy = go->GetComponent<Enemy>();
            if (!enemy) {
                platform::Log().error("EnemySpawner on '{}': template '{}' has no Enemy on its root", GetGameObject()->Path(),
                                      tpl->RootName());
                GetWorld().Destroy(go);
                break;
            }
            enemy->SetSteeringTarget(_steeringTarget.Get());
            _allEnemies.emplace_back(enemy);
            if (i == 0) _templateTypes.emplace_back(tpl, enemy->TroopsType());
        }
    }
}

void EnemySpawner::ShuffleEnemySquad() {
    // The placements' shuffle: j never equals i, so the result is one cycle.
    for (int i = static_cast<int>(_allEnemies.size()) - 1; i >= 1; --i) {
        const int j = platform::Random::Range(0, i);
        std::swap(_allEnemies[static_cast<std::size_t>(i)], _allEnemies[static_cast<std::size_t>(j)]);
    }
}

void EnemySpawner::CheckPoolAgainstWaves() const {
    std::map<TroopsType, int> pool;
    for (const auto& e : _allEnemies)
        if (e) ++pool[e->TroopsType()];
    for (std::size_t w = 0; w < _enemyWaves.size(); ++w) {
        std::map<TroopsType, int> needed;
        for (const EnemySquad& s : _enemyWaves[w].EnemySquads()) needed[TroopsTypeOf(s.Enemy())] += CountOf(s);
        for (const auto& [type, count] : needed) {
            if (count <= pool[type]) continue;
            platform::Log().error(
                "EnemySpawner on '{}': wave {} sends {} enemies of troops type {} but the pool (_allSpawnedEnemies) holds {}; "
                "the missing ones will be skipped",
                GetGameObject()->Path(), w, count, static_cast<int>(type), pool[type]);
        }
    }
}

void EnemySpawner::DetermineCountOfEnemiesInWave() {
    const int n = _waveIndex < WavesCount() ? CountOf(_enemyWaves[static_cast<std::size_t>(_waveIndex)]) : 0;
    _spawnedEnemiesCountInWave = n;
    _deadCount = n;
    _waveOpen = _waveIndex < WavesCount();
}

void EnemySpawner::OnEnable() {
    _timer.Completed.Add<&EnemySpawner::OnTimeOver>(this);
    for (const auto& e : _allEnemies)
        if (Enemy* enemy = e.Get()) enemy->Died.Add<&EnemySpawner::OnEnemyDied>(this);
}

void EnemySpawner::OnDisable() {
    _timer.Completed.Remove<&EnemySpawner::OnTimeOver>(this);
    for (const auto& e : _allEnemies)
        if (Enemy* enemy = e.Get()) enemy->Died.Remove<&EnemySpawner::OnEnemyDied>(this);
}

void EnemySpawner::Start() {
    if (_timerView) _timerView->Init(&_timer);
    // A pause of 0 would leave the timer idle (Start(0) never completes) and
    // the wave would never come: the spawn is then due at the next frame.
    _timer.Start(std::max(_timeBetweenSpawn, 1e-6f));
}

void EnemySpawner::Update() { _timer.Tick(GetTime().deltaTime); }

void EnemySpawner::SetSquadPlacements(BotPlacement* botPlacement) { _botPlacement = botPlacement; }

void EnemySpawner::SpawnNewWave() {
    if (_waveIndex >= WavesCount()) return;
    DetermineCountOfEnemiesInWave();
    // Normally already back at 0; a wave cleared before it was all out must
    // not leave the next one half sent.
    _spawnCount = 0;
    _spawnCountInSquad = 0;
    _squadIndex = 0;
    _timer.Start(std::max(_timeBetweenSpawn, 1e-6f));
}

int EnemySpawner::GetEnemiesCount() const {
    int n = 0;
    for (const EnemyWave& w : _enemyWaves) n += CountOf(w);
    return n;
}

void EnemySpawner::OnTimeOver() {
    if (!_waveOpen) return;
    // A wave of no enemies has nobody to wait for: it is cleared when its
    // first spawn would have been due.
    if (_spawnedEnemiesCountInWave == 0) {
        ClearWave();
        return;
    }
    if (_spawnCount < _spawnedEnemiesCountInWave) Spawn();
}

const EnemySquad* EnemySpawner::CurrentSquad() {
    const auto& squads = _enemyWaves[static_cast<std::size_t>(_waveIndex)].EnemySquads();
    // An empty squad would never reach its count and hold the index for ever.
    while (_squadIndex < static_cast<int>(squads.size()) && CountOf(squads[static_cast<std::size_t>(_squadIndex)]) == 0) {
        ++_squadIndex;
        _spawnCountInSquad = 0;
    }
    if (_squadIndex >= static_cast<int>(squads.size())) return nullptr;
    return &squads[static_cast<std::size_t>(_squadIndex)];
}

Enemy* EnemySpawner::TakeIdleEnemy(TroopsType type) const {
    for (const auto& e : _allEnemies) {
        Enemy* enemy = e.Get();
        if (enemy && !enemy->IsActiveAndEnabled() && enemy->TroopsType() == type) return enemy;
    }
    return nullptr;
}

void EnemySpawner::Spawn() {
    const EnemySquad* squad = CurrentSquad();
    if (!squad) return;  // counts and squads always agree; nothing left to send
    const TroopsType type = TroopsTypeOf(squad->Enemy());
    Enemy* enemy = TakeIdleEnemy(type);
    if (enemy) {
        EnemySpawned.Raise(enemy);
        _activatedEnemies.emplace_back(enemy);
        if (_spawnZone) enemy->GetTransform()->SetPosition(_spawnZone->Position());
        BotPlacement* line = _botPlacement.Get();
        if (line && !line->Positions().empty()) enemy->SetTargetPosition(line->DetermineTargetPosition(type));
        else platform::Log().warn("EnemySpawner on '{}': no enemy line with positions to send '{}' to", GetGameObject()->Path(),
                                  enemy->GetGameObject()->Path());
        enemy->ActivateBot();
    } else {
        platform::Log().warn("EnemySpawner on '{}': no idle enemy of troops type {} left in the pool; wave {} goes on without it",
                             GetGameObject()->Path(), static_cast<int>(type), _waveIndex);
    }
    AdvanceAfterSpawn(*squad);
    // A skipped enemy will never die: it is counted as gone, so the wave can
    // still be cleared. Done last, as clearing may start the next wave.
    if (!enemy) CountOff();
}

void EnemySpawner::AdvanceAfterSpawn(const EnemySquad& squad) {
    ++_spawnCount;
    if (++_spawnCountInSquad == CountOf(squad)) {
        _spawnCountInSquad = 0;
        ++_squadIndex;
    }
    if (_spawnCount < _spawnedEnemiesCountInWave) _timer.Start(std::max(_timeBetweenSpawn, 1e-6f));
    else _spawnCount = 0;  // the whole wave is out; the timer stays stopped
}

void EnemySpawner::OnEnemyDied(Enemy*) {
    --_deadCount;
    Dead.Raise();
    CheckCleared();
}

void EnemySpawner::CountOff() {
    --_deadCount;
    CheckCleared();
}

void EnemySpawner::CheckCleared() {
    // Deaths after the clearance (none in correct play) must not clear twice.
    if (_deadCount > 0 || !_waveOpen) return;
    ClearWave();
}

void EnemySpawner::ClearWave() {
    _waveOpen = false;
    ++_waveIndex;
    _activatedEnemies.clear();
    if (_waveIndex < WavesCount()) {
        WaveCleared.Raise(_waveIndex);
        _squadIndex = 0;
    } else {
        AllWavesCleared.Raise(_waveIndex);
    }
}

TroopsType EnemySpawner::TroopsTypeOf(const platform::Template* tpl) const {
    if (!tpl) return TroopsType::Infantry;
    for (const auto& [t, type] : _templateTypes)
        if (t == tpl) return type;
    // A squad of a template the pool was not made of: read it from the file.
    if (const Enemy* e = tpl->Peek<Enemy>()) return e->TroopsType();
    platform::Log().error("EnemySpawner on '{}': template '{}' has no Enemy on its root", GetGameObject()->Path(),
                          tpl->RootName());
    return TroopsType::Infantry;
}
