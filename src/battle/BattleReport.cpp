/*
 * Counts kills and cleared waves from the spawner's events and turns them into text lines.
 * Handlers are hooked in OnEnable and unhooked in OnDisable; the wave and finish handlers format
 * into a local buffer and hand it to Print, which keeps a copy and writes it out.
 */
#include "battle/BattleReport.h"

#include <cstdio>

#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

void BattleReport::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_spawner", _spawner);
    platform::Field(v, "_finishScene", _finishScene);
}

namespace {
// The longest line the report formats (its buffers' size).
constexpr std::size_t kLongestLine = 200;
}  // namespace

void BattleReport::OnEnable() {
    // Room for the longest line up front, so a line printed in the battle
    // never grows the copy kept for tests.
    _lastLine.reserve(kLongestLine);
    if (EnemySpawner* s = _spawner.Get()) {
        s->Dead.Add<&BattleReport::OnDead>(this);
        s->WaveCleared.Add<&BattleReport::OnWaveCleared>(this);
        s->AllWavesCleared.Add<&BattleReport::OnAllWavesCleared>(this);
    }
    if (FinishScene* f = _finishScene.Get()) f->Finished.Add<&BattleReport::OnFinished>(this);
}

void BattleReport::OnDisable() {
    // The counters are not reset here: after another OnEnable they go on from their old values,
    // without the deaths raised in between.
    if (EnemySpawner* s = _spawner.Get()) {
        s->Dead.Remove<&BattleReport::OnDead>(this);
        s->WaveCleared.Remove<&BattleReport::OnWaveCleared>(this);
        s->AllWavesCleared.Remove<&BattleReport::OnAllWavesCleared>(this);
    }
    if (FinishScene* f = _finishScene.Get()) f->Finished.Remove<&BattleReport::OnFinished>(this);
}

void BattleReport::OnDead() { ++_kills; }

void BattleReport::OnWaveCleared(int nextWave) {
    // The argument doubles as the count of waves cleared so far: 2 with five waves prints "wave 2
    // of 5".
    _wavesCleared = nextWave;
    const int waves = _spawner ? _spawner->WavesCount() : 0;
    char line[160];
    std::snprintf(line, sizeof line, "battle: wave %d of %d cleared at %.1f s, kills %d", nextWave, waves, GetTime().time, _kills);
    Print(line);
}

void BattleReport::OnAllWavesCleared(int wavesCount) {
    _wavesCleared = wavesCount;
    char line[160];
    std::snprintf(line, sizeof line, "battle: all %d waves cleared at %.1f s, kills %d", wavesCount, GetTime().time, _kills);
    Print(line);
}

void BattleReport::OnFinished(int enemiesCount) {
    const int waves = _spawner ? _spawner->WavesCount() : 0;
    char line[kLongestLine];
    std::snprintf(line, sizeof line, "battle: finished at %.1f s simulated: waves cleared %d of %d, kills %d of %d",
                  GetTime().time, _wavesCleared, waves, _kills, enemiesCount);
    Print(line);
}

void BattleReport::Print(std::string_view line) {
    _lastLine.assign(line);
    // A string_view need not end in a null character, so the length goes in as the precision.
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    // Flushing makes the line appear at once even when the output is a pipe or a file, which is
    // usually buffered.
    std::fflush(stdout);
}
