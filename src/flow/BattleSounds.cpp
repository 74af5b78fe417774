/*
 * Turns battle events into sound cues and music changes. Attach links the handlers to the
 * spawners, captures and finish scene set in the fields, and the spawn handlers then list each new
 * soldier and subscribe to it directly. Those lists let a disable and a later enable undo and
 * restore the soldiers' subscriptions along with the rest.
 */
#include "flow/BattleSounds.h"

#include <algorithm>

#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/TranchCapture.h"
#include "platform/runtime/GameObject.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

void BattleSounds::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_spawner", _spawner);
    platform::Field(v, "_finishScene", _finishScene);
    platform::Field(v, "_captures", _captures);
    platform::Field(v, "_friendlySpawners", _friendlySpawners);
    platform::Field(v, "_soldierFalls", _soldierFalls);
    platform::Field(v, "_soldierHealed", _soldierHealed);
    platform::Field(v, "_waveCleared", _waveCleared);
    platform::Field(v, "_trenchCaptured", _trenchCaptured);
    platform::Field(v, "_levelWon", _levelWon);
    platform::Field(v, "_battleTrack", _battleTrack);
    platform::Field(v, "_baseTrack", _baseTrack);
    platform::Field(v, "_fade", _fade);
}

void BattleSounds::OnEnable() {
    // Room for a battle's soldiers now, as the level loads, not as they arrive.
    _enemies.reserve(kSoldierRoom);
    _friendlies.reserve(kSoldierRoom);
    Attach(true);
}
void BattleSounds::OnDisable() { Attach(false); }

// Every subscription of the level, made or undone in one place.
void BattleSounds::Attach(bool on) {
    if (EnemySpawner* s = _spawner.Get()) {
        Hook<&BattleSounds::OnEnemySpawned>(s->EnemySpawned, on);
        Hook<&BattleSounds::OnWaveCleared>(s->WaveCleared, on);
    }
    if (FinishScene* f = _finishScene.Get()) Hook<&BattleSounds::OnFinished>(f->Finished, on);
    for (auto& c : _captures)
        if (TranchCapture* capture = c.Get()) Hook<&BattleSounds::OnTrenchCaptured>(capture->Finished, on);
    for (auto& s : _friendlySpawners)
        if (FriendlyBotSpawner* spawner = s.Get()) Hook<&BattleSounds::OnFriendlySpawned>(spawner->FriendlyBotSpawned, on);
    // The lists outlive a disable, so soldiers met earlier are heard again after re-enabling.
    // References that no longer resolve are skipped.
    for (auto& e : _enemies)
        if (Enemy* enemy = e.Get()) Hook<&BattleSounds::OnEnemyDied>(enemy->Died, on);
    for (auto& b : _friendlies)
        if (FriendlyBot* bot = b.Get()) {
            Hook<&BattleSounds::OnFriendlyFell>(bot->PreDied, on);
            Hook<&BattleSounds::OnFriendlyHealed>(bot->Healed, on);
        }
}

void BattleSounds::OnEnemySpawned(Enemy* enemy) {
    // The flag is never cleared, so only the first spawn starts the battle track, even if the
    // raised enemy is null.
    if (!_battleMusic) {
        _battleMusic = true;
        platform::PlayMusic(GetWorld(), _battleTrack, _fade);
    }
    // A listed enemy still holds its Died subscription. Adding it again on a second spawn would
    // play the fall cue twice for one death.
    if (!enemy || std::any_of(_enemies.begin(), _enemies.end(), [enemy](const auto& e) { return e.Get() == enemy; }))
        return;
    _enemies.emplace_back(enemy);
    enemy->Died.Add<&BattleSounds::OnEnemyDied>(this);
}

void BattleSounds::OnEnemyDied(Enemy*) { platform::PlayCue(GetWorld(), _soldierFalls); }

void BattleSounds::OnFriendlySpawned(FriendlyBot* bot) {
    if (!bot) return;
    // Pruning before the append keeps destroyed bots from using up the reserved room: 64 entries
    // with 10 dead shrink to 54, and the new bot makes 55 without a reallocation.
    std::erase_if(_friendlies, [](const auto& b) { return !b; });  // the dead are destroyed
    _friendlies.emplace_back(bot);
    bot->PreDied.Add<&BattleSounds::OnFriendlyFell>(this);
    bot->Healed.Add<&BattleSounds::OnFriendlyHealed>(this);
}

void BattleSounds::OnFriendlyFell(FriendlyBot*) { platform::PlayCue(GetWorld(), _soldierFalls); }
void BattleSounds::OnFriendlyHealed() { platform::PlayCue(GetWorld(), _soldierHealed); }
void BattleSounds::OnWaveCleared(int) { platform::PlayCue(GetWorld(), _waveCleared); }
void BattleSounds::OnTrenchCaptured() { platform::PlayCue(GetWorld(), _trenchCaptured); }

// The win cue plays as the base track is requested, with the same fade time as the battle track
// had.
void BattleSounds::OnFinished(int) {
    platform::PlayCue(GetWorld(), _levelWon);
    platform::PlayMusic(GetWorld(), _baseTrack, _fade);
}
