#pragma once
// The battle's sounds and music, for a whole level from one place: the march
// gives way to the battle loop when the first enemy comes, falls and heals of
// soldiers, a cleared wave, a captured trench, and the fanfare (then the march
// again) when the level is won. Shots, impacts and explosions sound from their
// own weapons and effects.
#include <string>
#include <vector>

#include "platform/audio/SoundCue.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class EnemySpawner;
class FinishScene;
class FriendlyBotSpawner;
class TranchCapture;
namespace Velmor::IdleGame {
class Enemy;
class FriendlyBot;
}  // namespace Velmor::IdleGame

class BattleSounds : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEnemySpawned(Velmor::IdleGame::Enemy* enemy);
    void OnEnemyDied(Velmor::IdleGame::Enemy* enemy);
    void OnFriendlySpawned(Velmor::IdleGame::FriendlyBot* bot);
    void OnFriendlyFell(Velmor::IdleGame::FriendlyBot* bot);
    void OnFriendlyHealed();
    void OnWaveCleared(int index);
    void OnTrenchCaptured();
    void OnFinished(int enemies);
    void Attach(bool on);
    template <auto Method, class E>
    void Hook(E& event, bool on) {
        if (on) event.template Add<Method>(this);
        else event.template Remove<Method>(this);
    }

    platform::Ref<EnemySpawner> _spawner;
    platform::Ref<FinishScene> _finishScene;
    std::vector<platform::Ref<TranchCapture>> _captures;
    std::vector<platform::Ref<FriendlyBotSpawner>> _friendlySpawners;
    platform::SoundCue _soldierFalls;
    platform::SoundCue _soldierHealed;
    platform::SoundCue _waveCleared;
    platform::SoundCue _trenchCaptured;
    platform::SoundCue _levelWon;
    std::string _battleTrack = "Battle";  ///< assets/music/<name>.mid from the first enemy on
    std::string _baseTrack = "Base";      ///< after the win
    float _fade = 2.0f;                   ///< seconds of each crossfade

    bool _battleMusic = false;
    // Soldiers heard so far (pooled enemies come back: each is attached once).
    std::vector<platform::Ref<Velmor::IdleGame::Enemy>> _enemies;
    std::vector<platform::Ref<Velmor::IdleGame::FriendlyBot>> _friendlies;
    static constexpr std::size_t kSoldierRoom = 64;  ///< soldiers listed before a list grows
};
