/*
 * Drives the front with coroutines: each step starts a routine that waits on a placement's
 * captured state, then acts on the spawner and the reload queue. Awake checks the lists and starts
 * the routine for the spawner's current wave; after that the spawner's WaveCleared and
 * AllWavesCleared events start the later ones. The wave index is read from the spawner and not
 * kept here, so the two cannot drift apart. What Awake finds decides whether OnEnable listens to
 * those events.
 */
#include "battle/OffensiveSystem.h"

#include <string>

#include "battle/BotPlacement.h"
#include "battle/EnemySpawner.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "weapons/ReloadQueue.h"

using Velmor::IdleGame::BotPlacement;

void OffensiveSystem::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_enemySpawner", _enemySpawner);
    platform::Field(v, "_friendlyBotReloadQueue", _friendlyBotReloadQueue);
    platform::Field(v, "_enemyBotPlacements", _enemyBotPlacements);
    platform::Field(v, "_friendlyBotPlacements", _friendlyBotPlacements);
    platform::Field(v, "_finishPlacement", _finishPlacement);
}

// Reports the first problem found, the enemy list before the friendly one. With 3 waves a list of
// 2 entries is refused, while one of 4 passes and its last entry is not looked at.
std::string OffensiveSystem::CheckData() const {
    if (!_enemySpawner) return "_enemySpawner is not set";
    const int waves = _enemySpawner->WavesCount();
    auto check = [waves](const char* name, const std::vector<platform::Ref<BotPlacement>>& list) -> std::string {
        if (static_cast<int>(list.size()) < waves)
            return std::string(name) + " has " + std::to_string(list.size()) + " entries but the spawner sends " +
                   std::to_string(waves) + " waves";
        for (std::size_t i = 0; i < static_cast<std::size_t>(waves); ++i)
            if (!list[i]) return std::string(name) + "[" + std::to_string(i) + "] is not set";
        return {};
    };
    if (std::string e = check("_enemyBotPlacements", _enemyBotPlacements); !e.empty()) return e;
    if (std::string e = check("_friendlyBotPlacements", _friendlyBotPlacements); !e.empty()) return e;
    return {};
}

void OffensiveSystem::Awake() {
    const std::string problem = CheckData();
    _dataValid = problem.empty();
    // The flag is stored before the throw, so an OnEnable that comes later finds it false and
    // subscribes to nothing.
    if (!_dataValid)
        throw platform::DataError(GetGameObject()->Path() + ": OffensiveSystem." + problem);
    StartLine(_enemySpawner->WaveIndex());
}

void OffensiveSystem::OnEnable() {
    if (!_dataValid) return;
    _enemySpawner->WaveCleared.Add<&OffensiveSystem::OnWaveCleared>(this);
    _enemySpawner->AllWavesCleared.Add<&OffensiveSystem::OnAllWavesCleared>(this);
}

void OffensiveSystem::OnDisable() {
    if (EnemySpawner* spawner = _enemySpawner.Get()) {
        spawner->WaveCleared.Remove<&OffensiveSystem::OnWaveCleared>(this);
        spawner->AllWavesCleared.Remove<&OffensiveSystem::OnAllWavesCleared>(this);
    }
}

// The index is not checked here: CheckData vouches just for entries below the number of waves, so
// a caller must pass a wave that exists.
void OffensiveSystem::StartLine(int waveIndex) {
    const auto i = static_cast<std::size_t>(waveIndex);
    StartRoutine(SendPositions(_enemyBotPlacements[i], _friendlyBotPlacements[i]));
}

// The line is chosen by the spawner's own index, which must already be that of the next wave when
// the event is raised.
void OffensiveSystem::OnWaveCleared(int) { StartLine(_enemySpawner->WaveIndex()); }

void OffensiveSystem::OnAllWavesCleared(int) { StartRoutine(SendFinishPositions(_finishPlacement)); }

platform::Routine OffensiveSystem::SendPositions(platform::Ref<BotPlacement> enemiesPositions,
                                                 platform::Ref<BotPlacement> friendlyBotsPositions) {
    EnemySpawner* spawner = _enemySpawner.Get();
    if (!spawner) co_return;
    // At level start nothing is to be captured.
    if (spawner->WaveIndex() > 0) NeedCapture.Raise();
    // Set before the wait, so the enemy line is in place when SpawnNewWave runs below.
    spawner->SetSquadPlacements(enemiesPositions.Get());
    co_await WaitForCapture(friendlyBotsPositions);
    // The wait also ends when the line is gone, so the line is tested again. The spawner is
    // fetched again too, because the wait can last many frames and the earlier pointer may be
    // stale.
    if (!friendlyBotsPositions) co_return;
    if ((spawner = _enemySpawner.Get())) spawner->SpawnNewWave();
    MoveSquadTo(friendlyBotsPositions.Get());
}

// With no finish line set, the capture is still asked for, but the wait ends at once and the squad
// stays where it is.
platform::Routine OffensiveSystem::SendFinishPositions(platform::Ref<BotPlacement> friendlyBotsPositions) {
    NeedCapture.Raise();
    co_await WaitForCapture(friendlyBotsPositions);
    if (friendlyBotsPositions) MoveSquadTo(friendlyBotsPositions.Get());
}

platform::Routine OffensiveSystem::WaitForCapture(platform::Ref<BotPlacement> line) {
    // A line that is already captured lets the routine go on in the same call.
    while (line && !line->Captured()) co_await platform::WaitSeconds{GetTime().frameDeltaTime};
}

void OffensiveSystem::MoveSquadTo(BotPlacement* line) {
    if (ReloadQueue* queue = _friendlyBotReloadQueue.Get()) queue->SetSquadPlacements(line);
    else platform::Log().warn("OffensiveSystem on '{}': no reload queue to move the squad up", GetGameObject()->Path());
}
