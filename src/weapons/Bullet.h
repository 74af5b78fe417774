#pragma once
// Projectiles: a scene object copied from a template for every shot. It hurts
// only a Health of the other side, and never the soldier that fired it.
//
// Every projectile has a lifetime: one that touches nothing (a shot over the
// wall, a shell lobbed off the map) is destroyed when it runs out.
//
// Projectiles and their impacts come from the world's template pool
// (platform/data/TemplatePool.h): a destroyed copy goes back to it, its life
// ended as a destruction would end it; each kind puts its own run-time state
// back in ResetForReuse before the copy flies again.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "units/UnitTypes.h"

class Health;

namespace platform {
class Collider;
class GameObject;
class Template;
}  // namespace platform

class Bullet : public platform::Component, public platform::Reusable {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    /// Forgets the last life's damage, side and shooter.
    void ResetForReuse() override;

    /// Sets the damage this projectile deals and its side; the projectile's
    /// colliders move to the side's collision layer (when the template names one).
    void SetDamage(float damage, AmmoType type);
    /// The soldier that fired it: its colliders are never hit (nor met by the physics).
    void SetShooter(platform::GameObject* shooter);
    /// A barricade's multiplier on every projectile passing through it.
    virtual void ReduceDamageByObstacle(float multiplier) = 0;

    float GetDamage() const { return Damage; }
    float GetSpeed() const { return Speed; }
    /// seconds from creation until a projectile that hit nothing is destroyed
    float Lifetime() const { return _lifetime; }
    platform::GameObject* Shooter() const { return _shooter.Get(); }

    float Speed = 10.0f;                                ///< world units per second (small calibre)
    platform::AssetRef<platform::Template> Impact;      ///< hit effect to create
    float Damage = 0.0f;                                ///< hit points; set at launch
    AmmoType Type = AmmoType::Enemy;                    ///< side; set at launch

protected:
    /// The Health of `hit` (or of its ancestors) when it belongs to the other
    /// side; null for the own side, walls and the shooter.
    Health* EnemyHealthOf(platform::GameObject* hit) const;
    /// True when `hit` is (part of) the soldier that fired this projectile.
    bool IsShooter(platform::GameObject* hit) const;
    /// Copies the Impact template at `position` turned by `rotation` (nothing when unset).
    void SpawnImpact(const glm::vec3& position, const glm::quat& rotation) const;

    /// The layers of the physics world this projectile's colliders meet
    /// (every layer without a collider or a physics world).
    std::uint32_t HitMask() const;

private:
    static void SetLayerBelow(platform::GameObject& go, const std::string& layer);

    float _lifetime = 5.0f;  ///< seconds, > 0
    /// Collision layers of a friendly and of an enemy projectile; empty keeps
    /// the template's own.
    std::string _friendLayer;
    std::string _enemyLayer;
    platform::Ref<platform::GameObject> _shooter;
    platform::Ref<platform::Collider> _collider;  // the first one on the object, looked up on creation
};

/// A rifle or submachine-gun bullet: moves itself level along its forward
/// axis each physics step and tests the path of each step first, so it
/// cannot pass through a soldier between two steps at any speed. The first thing it touches spends it: a soldier
/// of the other side is hurt and an impact shown at the contact; whatever it
/// touched, the bullet stops there and is destroyed 0.1 s later.
class SmallCaliberBullet : public Bullet {
public:
    /// seconds between the first contact and the bullet's destruction
    static constexpr float kDestroyDelay = 0.1f;

    void FixedUpdate() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void ReduceDamageByObstacle(float multiplier) override { Damage *= multiplier; }
    void ResetForReuse() override;

    bool Spent() const { return _spent; }

private:
    void Hit(platform::GameObject* other, const glm::vec3& point, const glm::vec3& normal);
    bool _spent = false;
};

/// A bazooka shell: a dynamic body under gravity. It bounces off its own side
/// and off walls, explodes on a soldier of the other side (hurting it) and on
/// ground marked with Grass (hurting nobody).
class BazookaShell : public Bullet {
public:
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnTriggerEnter(platform::Collider& other) override;
    void ReduceDamageByObstacle(float multiplier) override { Damage *= multiplier; }
    void ResetForReuse() override;

    bool Exploded() const { return _exploded; }

private:
    void Explode();
    bool _exploded = false;
};

/// Marks ground trigger volumes a bazooka shell explodes in.
class Grass : public platform::Component {};

/// Destroys its object a fixed time after it appeared (impact effects).
class Lifetime : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;
    float Seconds() const { return _seconds; }

private:
    float _seconds = 2.0f;  ///< seconds, > 0
};
