#pragma once
// The front moving forward line by line. Each wave has an enemy line and a
// friendly line, and a finish line lies behind the last. When a wave is
// cleared the offensive points the enemy spawner at the next enemy line and
// asks for the next trench to be captured (NeedCapture); once the player has
// captured the matching friendly line it starts the next wave and moves the
// friendly squad up through the reload queue. After the last wave it asks
// for the finish line and moves the squad there.
//
// The first friendly line must start captured: nothing is asked of the
// player at level start, so the first wave starts and the squad goes to that
// line within the first frames. Placement lists shorter than the waves are
// reported when the level loads (naming the list), and the offensive then
// stays still instead of failing mid-battle.
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class EnemySpawner;
class ReloadQueue;

namespace Velmor::IdleGame {
class BotPlacement;
}

class OffensiveSystem : public platform::Component {
public:
    using BotPlacement = Velmor::IdleGame::BotPlacement;

    /// A trench is waiting to be captured (the capture points listen).
    platform::Event<> NeedCapture;

    void Reflect(platform::FieldVisitor& v) override;
    /// Checks the lists against the waves, then starts the first line's routine.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    EnemySpawner* Spawner() const { return _enemySpawner.Get(); }
    const std::vector<platform::Ref<BotPlacement>>& EnemyPlacements() const { return _enemyBotPlacements; }
    const std::vector<platform::Ref<BotPlacement>>& FriendlyPlacements() const { return _friendlyBotPlacements; }
    BotPlacement* FinishPlacement() const { return _finishPlacement.Get(); }

private:
    /// Empty when the data fits; else what is wrong, naming the list.
    std::string CheckData() const;
    void StartLine(int waveIndex);
    void OnWaveCleared(int nextWave);
    void OnAllWavesCleared(int wavesCount);
    platform::Routine SendPositions(platform::Ref<BotPlacement> enemiesPositions,
                                    platform::Ref<BotPlacement> friendlyBotsPositions);
    platform::Routine SendFinishPositions(platform::Ref<BotPlacement> friendlyBotsPositions);
    /// Polls, once per frame, until the line is captured.
    platform::Routine WaitForCapture(platform::Ref<BotPlacement> line);
    void MoveSquadTo(BotPlacement* line);

    platform::Ref<EnemySpawner> _enemySpawner;
    platform::Ref<ReloadQueue> _friendlyBotReloadQueue;
    std::vector<platform::Ref<BotPlacement>> _enemyBotPlacements;     ///< enemy line of each wave
    std::vector<platform::Ref<BotPlacement>> _friendlyBotPlacements;  ///< friendly line of each wave
    platform::Ref<BotPlacement> _finishPlacement;                     ///< taken after the last wave
    bool _dataValid = false;
};
