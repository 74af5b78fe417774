#pragma once
// A soldier's weapon: fires on its own countdown at the soldier's current
// target while the weapon is enabled (the shooting state switches it on and
// off), one projectile per shot, until the magazine runs out.
//
// Shot cycle:
//   - enabling listens to the soldier's TargetChoosed and starts a 1 s
//     countdown; a friendly soldier's weapon on one of the first scenes of the
//     scene list doubles its damage at every enabling (see DoubleDamageOnFirstScenes)
//   - each frame of an enabled weapon ticks the countdown
//   - a chosen target restarts it with a fresh random pause
//   - at its end: with rounds left the variant's Shoot runs, else AmmoOuted is
//     raised and the countdown stays stopped
//   - disabling detaches both handlers; the countdown keeps its value
// A shot with no live target does nothing and starts no countdown, so the
// weapon stays quiet until the next target or the next enabling.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Timer.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "units/UnitTypes.h"

class Ammunition;
class Bot;
class Bullet;

namespace platform {
class ParticleEffect;
class SoundEffect;
class Template;
class Transform;
class World;
}  // namespace platform

class Weapon : public platform::Component, public platform::Reusable {
public:
    /// A shot was due and the magazine was empty.
    platform::Event<> AmmoOuted;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    /// A pooled soldier's next life: no listeners, the countdown never
    /// started (the found shot sound is kept: it follows `_shotCue`).
    void ResetForReuse() override;
    /// A copy made ahead finds its shot sound at load, so its first shot in
    /// the battle builds no path.
    void PrepareStorage() override { ResolveShotSoundOnce(); }

    /// Refills the magazine.
    void ReloadWeapon();
    /// seconds the enemy's reload state waits; the weapon itself does not use it
    float ReloadTime() const { return _reloadTime; }
    /// Uniform in [_minTimeBetweenShoot, _maxTimeBetweenShoot], drawn on every read.
    float RandomTimeBetweenShoot() const;

    /// Damage each projectile is given (after any doubling).
    float GetDamage() const { return Damage; }
    AmmoType GetType() const { return Type; }
    const Velmor::IdleGame::Model::ITimer& ShotTimer() const { return Timer; }
    ::Bot* GetBot() const { return Bot.Get(); }

    /// Scenes at these build indices double a friendly weapon's damage at
    /// every enabling. Scenes outside the scene list (index −1: the sandbox,
    /// test ranges) do not.
    static bool IsFirstScene(int buildIndex) { return buildIndex == 0 || buildIndex == 1; }

    /// Makes ready in the world's template pool, while a level loads, the
    /// projectiles and hit effects `carriers` soldiers made of `soldier` can
    /// have alive at once: per soldier, a shot comes at most every
    /// `_minTimeBetweenShoot` seconds, its projectile lives at most its
    /// lifetime (or fewer: `_shotsInFlight`) and the effect where it ends its
    /// own after that. Nothing for a template without a Weapon on its root.
    static void PrepareShots(platform::World& world, const platform::Template& soldier, std::size_t carriers);
    /// Projectiles of this weapon in flight at once, for a projectile that
    /// lives `projectileLifetime` seconds: `_shotsInFlight` when set, never
    /// more than one per shortest pause over that lifetime.
    std::size_t ShotsInFlight(float projectileLifetime) const;

protected:
    virtual void Shoot() = 0;

    /// The soldier's live target, or null.
    ::Bot* LiveTarget() const;
    /// Turns the soldier to face `point`, level (it never tilts).
    void FaceLevel(const glm::vec3& point) const;
    /// Takes a copy of the projectile template (from the world's template
    /// pool) at `position`, unrotated; gives it this
    /// weapon's damage, side and shooter. Throws DataError when `Bullet` is
    /// not set or its root carries no Bullet.
    ::Bullet& CreateProjectile(const glm::vec3& position) const;
    /// The muzzle (the weapon's own transform when ShootPoint is not set).
    platform::Transform& Muzzle() const;
    void PlayMuzzleFlare() const;
    /// Plays `_shotCue` (assets/sounds/<name>.json); the audio service limits
    /// how many copies of one cue sound at once, so a line of rifles stays bearable.
    void PlayShotSound();
    /// The rifle's and the submachine gun's shot: a projectile from the muzzle
    /// flying level at the target, one round spent, the next pause started.
    void ShootStraight();
    ::Ammunition& Magazine() const;

    float _minTimeBetweenShoot = 1.0f;  ///< seconds, ≥ 0
    float _maxTimeBetweenShoot = 1.0f;  ///< seconds, ≥ _minTimeBetweenShoot
    float _reloadTime = 1.0f;           ///< seconds
    platform::Ref<::Bot> Bot;                     ///< the soldier that carries the weapon
    platform::Ref<::Ammunition> Ammunition;      ///< its magazine; the soldier's own when not set
    platform::Ref<platform::Transform> ShootPoint;  ///< the muzzle
    platform::Ref<platform::ParticleEffect> Impact;       ///< not used by the shooting logic
    platform::Ref<platform::ParticleEffect> MuzzleFlare;  ///< played at each shot
    platform::AssetRef<platform::Template> Bullet;        ///< projectile template
    float Damage = 0.0f;                 ///< hit points per projectile
    AmmoType Type = AmmoType::Enemy;     ///< side of the projectiles
    std::string _shotCue;                ///< sound of a shot, by name; each kind sets its own
    /// Most projectiles of this weapon in flight at once, for the copies the
    /// template pool makes ready at load: a shot that meets a soldier or a
    /// wall ends long before its lifetime. 0: one per shortest pause over the
    /// projectile's lifetime. Too few costs only copies made in play.
    std::int32_t _shotsInFlight = 0;
    Velmor::IdleGame::Model::Timer Timer;

private:
    void ResolveShotSound();
    void ResolveShotSoundOnce() {
        if (!_shotCue.empty() && _shotCue != shotSoundName_) ResolveShotSound();
    }
    void OnTargetChoosed();
    void OnTimeOver();
    void DoubleDamageOnFirstScenes();
    bool CheckAmmo() const;

    std::string shotSoundName_;                         // the _shotCue that shotSound_ was looked up for
    const platform::SoundEffect* shotSound_ = nullptr;  // null: not found (or no asset cache)
};

/// The rifleman's weapon: a level shot of a small-calibre bullet at the target.
class RifleM1 : public Weapon {
public:
    RifleM1() { _shotCue = "Rifle"; }

protected:
    void Shoot() override;
};

/// The submachine gunner's weapon: as the rifle, with its own pauses and bullets.
class ThompsonSubmachineGun : public Weapon {
public:
    ThompsonSubmachineGun() { _shotCue = "SubmachineGun"; }

protected:
    void Shoot() override;
};
