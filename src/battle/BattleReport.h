#pragma once
// Prints the course of a battle on the standard output, one line per cleared
// wave and one when the finish sequence ends, with the kills and the
// simulated time: what a headless run of a battle scene reports.
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class EnemySpawner;
class FinishScene;

class BattleReport : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int Kills() const { return _kills; }
    int WavesCleared() const { return _wavesCleared; }
    /// The last line printed (tests).
    const std::string& LastLine() const { return _lastLine; }

private:
    void OnDead();
    void OnWaveCleared(int nextWave);
    void OnAllWavesCleared(int wavesCount);
    void OnFinished(int enemiesCount);
    void Print(std::string_view line);

    platform::Ref<EnemySpawner> _spawner;
    platform::Ref<FinishScene> _finishScene;
    int _kills = 0;
    int _wavesCleared = 0;
    std::string _lastLine;
};
