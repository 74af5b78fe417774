#pragma once
// How a dead soldier's body leaves the field: the weapon is hidden, the model
// rises to `_maxYValue` over `_duration` seconds in the target material, and
// then the soldier's object is switched off (EnemyKiller: the spawner's pool
// reuses it, and the next activation restores the body) or destroyed
// (FriendKiller: the barrack trains a replacement).
#include "platform/present/Material.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Collider;
class Figure;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {
class Enemy;
class FriendlyBot;
class HealingZone;
}  // namespace Velmor::IdleGame

/// What both killers share: the designer fields and the rise of the body.
class SoldierKiller : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    /// Weapon hidden, model rising in the target material, "Disable" called after `_duration`.
    void PlayDeath();
    /// Drops a pending "Disable" of an earlier death.
    void CancelDeath() { CancelInvoke<&SoldierKiller::Disable>(); }
    /// Weapon shown or hidden.
    void ShowWeapon(bool shown) const;
    /// Called `_duration` seconds after the death began.
    virtual void Disable() = 0;

    platform::Ref<platform::Transform> _model;            ///< the soldier's visible model
    float _maxYValue = 50.0f;                             ///< world height the body rises to
    float _duration = 1.0f;                               ///< seconds of the rise, then the object goes
    platform::AssetRef<platform::Material> _targetMaterial;  ///< the dying body's material
    /// every part of the model; all of them take the target material
    platform::Ref<platform::Figure> _modelMeshRenderer;
    /// the weapon's parts (a figure of their own), hidden while the body goes
    platform::Ref<platform::Figure> _weaponMeshRenderer;
};

/// An enemy's body: switched off after its rise, restored when reused.
class EnemyKiller : public SoldierKiller {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Disable() override;

private:
    void OnDead(Velmor::IdleGame::Enemy* enemy);
    void RestoreBody();

    platform::Ref<Velmor::IdleGame::Enemy> _bot;
    platform::Ref<platform::Collider> _collider;  // the enemy's own collider
};

/// A friendly soldier's body: it can no longer be healed, and it is destroyed after its rise.
class FriendKiller : public SoldierKiller {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Disable() override;

private:
    void OnDead(Velmor::IdleGame::FriendlyBot* bot);

    platform::Ref<Velmor::IdleGame::FriendlyBot> _bot;
    platform::Ref<Velmor::IdleGame::HealingZone> _healingZone;
};
