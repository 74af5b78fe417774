#pragma once
// Battlefield money: enemies that die close to the friendly lines pay the
// player. The pile watches a volume; every enemy that dies while inside drops
// one money bundle that flies onto the pile's stack, from where a taking zone
// hands it to the player. The pile's tally is never lowered, so it makes at
// most its stack's capacity of bundles in a level, however many are taken.
//
// A bundle the pile's stack would refuse (paused, wrong layer) is not made
// at all and not counted: no copy is left lying outside any stack.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Object.h"
#include "stacks/ItemCreators.h"

namespace Velmor::IdleGame {
class Enemy;
template <class T> class Trigger;
}  // namespace Velmor::IdleGame

namespace platform {
class Template;
class Transform;
}  // namespace platform

/// Makes one bundle at a transform, when the stack can take it.
class BattlefieldMoneyCreator : public Velmor::IdleGame::ItemCreator {
protected:
    /// One bundle per call (`count` is not used), up to the stack's capacity.
    void CreateItems(int count, platform::Transform* at) override;
};

/// A pooled bundle, meant for the earner's pool; nothing activates it.
class CurrencyFromEnemy : public BattlefieldMoneyCreator {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// Scatters the visible bundle: up to ±`_positionRnage` along its own x
    /// and z, turned by up to ±`_rotationRange` degrees about its up axis.
    void Awake() override;

    /// Marks it active and makes one bundle at `enemy`.
    void Activate(platform::Transform* enemy);
    bool IsActive() const { return _isActive; }

private:
    platform::Ref<platform::Transform> _view;  ///< the visible bundle
    float _rotationRange = 180.0f;             ///< degrees
    float _positionRnage = 1.0f;               ///< world units
    bool _isActive = false;
};

/// The battlefield money pile.
class EnemyMoneyEarner : public BattlefieldMoneyCreator {
public:
    using Enemy = Velmor::IdleGame::Enemy;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Builds the pool of `_itemsInPull` bundles under the pile.
    void Start() override;
    void OnDestroy() override;

    /// Enemies inside the volume and watched.
    const std::vector<platform::Ref<Enemy>>& WatchedEnemies() const { return _enemies; }
    const std::vector<platform::Ref<CurrencyFromEnemy>>& Pool() const { return _cash; }
    /// bundles made so far in this level
    int Tally() const { return ItemsCount; }

private:
    void OnEnter(Enemy* enemy);
    void OnExit(Enemy* enemy);
    void OnEnemyDied(Enemy* enemy);
    void Unwatch(Enemy* enemy);

    platform::Ref<Velmor::IdleGame::Trigger<Enemy>> _trigger;   ///< where dying enemies pay
    platform::AssetRef<platform::Template> _currencyFromEnemy;  ///< the pool's bundle template
    std::vector<platform::Ref<Enemy>> _enemies;
    static constexpr std::size_t kSoldierRoom = 64;  ///< soldiers listed before a list grows
    std::vector<platform::Ref<CurrencyFromEnemy>> _cash;
    int _itemsInPull = 40;  ///< size of the pool; not a designer field
};
