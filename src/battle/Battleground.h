#pragma once
// Pairs shooters with targets: the one component per level that knows every
// soldier of both sides. It hears of each soldier from the enemy spawner and
// the barracks' spawners, keeps for each side the soldiers that stand ready
// at the front, and each time a soldier reports ready (Prepared) gives it an
// opponent drawn uniformly at random among the ready soldiers of the other
// side, or tells it there is none (TargetNotDetected). There is no distance or
// threat rule, and nothing balances the choice: several soldiers may pick the
// same target.
//
// A friendly soldier leaves the ready list when it goes to reload, falls
// wounded or dies, and comes back at its next Prepared. Enemies leave it only
// when they die: they reload where they stand and stay targetable.
//
// Lists hold weak references: a soldier destroyed without a Died (a scene
// unload) drops out of them on the next choice.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class Bot;
class EnemySpawner;
class FriendlyBotSpawner;

namespace Velmor::IdleGame {
class Enemy;
class FriendlyBot;
}  // namespace Velmor::IdleGame

class Battleground : public platform::Component {
public:
    using Enemy = Velmor::IdleGame::Enemy;
    using FriendlyBot = Velmor::IdleGame::FriendlyBot;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Enemies spawned and not yet dead.
    const std::vector<platform::Ref<Enemy>>& Enemies() const { return _enemies; }
    /// Enemies that reported ready and are not yet dead.
    const std::vector<platform::Ref<Enemy>>& EnemiesInBattle() const { return _enemiesInBattle; }
    /// Friendly soldiers trained and not yet dead.
    const std::vector<platform::Ref<FriendlyBot>>& FriendlyBots() const { return _friendlyBots; }
    /// Friendly soldiers that reported ready and have not since left to
    /// reload, fallen wounded or died.
    const std::vector<platform::Ref<FriendlyBot>>& FriendlyBotsInBattle() const { return _friendlyBotsInBattle; }

private:
    void OnEnemySpawned(Enemy* enemy);
    void OnEnemyDied(Enemy* enemy);
    void OnEnemyPrepared(Enemy* enemy);
    void OnFriendlyBotSpawned(FriendlyBot* bot);
    void OnFriendlyBotDied(FriendlyBot* bot);
    void OnFriendlyBotPrepared(FriendlyBot* bot);
    void OnFriendlyBotOut(FriendlyBot* bot);  // left to reload, or fell wounded

    void AttachEnemy(Enemy* enemy);
    void DetachEnemy(Enemy* enemy);
    void AttachFriendlyBot(FriendlyBot* bot);
    void DetachFriendlyBot(FriendlyBot* bot);

    platform::Ref<EnemySpawner> _enemySpawner;
    std::vector<platform::Ref<FriendlyBotSpawner>> _friendlyBotSpawners;  ///< every barrack of the level
    std::vector<platform::Ref<Enemy>> _enemies;
    std::vector<platform::Ref<Enemy>> _enemiesInBattle;
    std::vector<platform::Ref<FriendlyBot>> _friendlyBots;
    std::vector<platform::Ref<FriendlyBot>> _friendlyBotsInBattle;
    static constexpr std::size_t kSoldierRoom = 64;  ///< soldiers listed before a list grows
};

/// A plain registry of soldiers by side; the battle logic does not use it.
class BattleField : public platform::Component {
public:
    using Enemy = Velmor::IdleGame::Enemy;
    using FriendlyBot = Velmor::IdleGame::FriendlyBot;

    /// Appends a friendly soldier or an enemy to its list; anything else (or none) is ignored.
    void Add(Bot* bot);
    const std::vector<platform::Ref<FriendlyBot>>& FriendlyBots() const { return _friendlyBots; }
    const std::vector<platform::Ref<Enemy>>& Enemies() const { return _enemies; }

private:
    std::vector<platform::Ref<FriendlyBot>> _friendlyBots;
    std::vector<platform::Ref<Enemy>> _enemies;
};
