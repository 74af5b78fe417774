#include "weapons/Weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundCue.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneManager.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "units/Ammunition.h"
#include "units/Bot.h"
#include "units/FriendlyBot.h"
#include "weapons/Bullet.h"

namespace {
// The first countdown after every enabling, whatever the weapon's pauses.
constexpr float kFirstShotDelay = 1.0f;
}  // namespace

void Weapon::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_minTimeBetweenShoot", _minTimeBetweenShoot);
    platform::Field(v, "_maxTimeBetweenShoot", _maxTimeBetweenShoot);
    platform::Field(v, "_reloadTime", _reloadTime);
    platform::Field(v, "Bot", Bot);
    platform::Field(v, "Ammunition", Ammunition);
    platform::Field(v, "ShootPoint", ShootPoint);
    platform::Field(v, "Impact", Impact);
    platform::Field(v, "MuzzleFlare", MuzzleFlare);
    platform::Field(v, "Bullet", Bullet);
    platform::Field(v, "Damage", Damage);
    platform::Field(v, "Type", Type);
    platform::Field(v, "_shotCue", _shotCue);
    platform::Field(v, "_shotsInFlight", _shotsInFlight);
}

void Weapon::Awake() {
    // A weapon on the soldier's own object (or below it) finds the soldier
    // and its magazine when the template leaves them unset.
    if (!Bot) Bot = platform::Ref<::Bot>(GetComponentInParent<::Bot>());
    if (!Ammunition) Ammunition = platform::Ref<::Ammunition>(GetComponentInParent<::Ammunition>());
    // Looked up as the weapon wakes (a scene's at its load), not at a shot in the battle.
    ResolveShotSoundOnce();
}

void Weapon::OnEnable() {
    if (::Bot* bot = Bot.Get()) bot->TargetChoosed.Add<&Weapon::OnTargetChoosed>(this);
    Timer.Completed.Add<&Weapon::OnTimeOver>(this);
    DoubleDamageOnFirstScenes();
    Timer.Start(kFirstShotDelay);
}

void Weapon::OnDisable() {
    if (::Bot* bot = Bot.Get()) bot->TargetChoosed.Remove<&Weapon::OnTargetChoosed>(this);
    Timer.Completed.Remove<&Weapon::OnTimeOver>(this);
}

void Weapon::ResetForReuse() {
    AmmoOuted.Clear();
    Timer.Reset();
}

void Weapon::Update() { Timer.Tick(GetTime().deltaTime); }

void Weapon::ReloadWeapon() { Magazine().ReloadAmmo(); }

float Weapon::RandomTimeBetweenShoot() const { return platform::Random::Range(_minTimeBetweenShoot, _maxTimeBetweenShoot); }

void Weapon::OnTargetChoosed() { Timer.Start(RandomTimeBetweenShoot()); }

void Weapon::OnTimeOver() {
    if (CheckAmmo()) Shoot();
    else AmmoOuted.Raise();
}

bool Weapon::CheckAmmo() const { return Magazine().CheckAmmo(); }

// The first scenes make a friendly soldier's weapon twice as strong at every
// enabling (an easy start for a new player). The doubling stops where the
// next one would leave the floats, so the damage stays a finite number
// however often the soldier returns to its shooting state.
void Weapon::DoubleDamageOnFirstScenes() {
    if (!dynamic_cast<Velmor::IdleGame::FriendlyBot*>(Bot.Get())) return;
    const auto* scenes = GetWorld().Get<platform::SceneManager>();
    if (!IsFirstScene(scenes ? scenes->ActiveSceneIndex() : -1)) return;
    const float doubled = Damage * 2.0f;
    if (std::isfinite(doubled)) Damage = doubled;
}

namespace {
// Copies alive at once of something that lives `life` seconds and comes at
// most every `every` seconds; a pause of 0 (broken data) counts as a frame.
std::size_t AliveAtOnce(float life, float every) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr std::size_t kMost = 64;  // a bound for absurd data, far above any weapon's
    if (!(life > 0.0f)) return 0;
    const float n = std::ceil(life / std::max(every, kFrame));
    return n >= static_cast<float>(kMost) ? kMost : static_cast<std::size_t>(n);
}
}  // namespace

void Weapon::PrepareShots(platform::World& world, const platform::Template& soldier, std::size_t carriers) {
    const Weapon* weapon = soldier.Peek<Weapon>();
    if (!weapon || carriers == 0) return;
    const platform::Template* shot = weapon->Bullet.Get();
    const ::Bullet* bullet = shot ? shot->Peek<::Bullet>() : nullptr;
    if (!bullet) return;
    const float every = weapon->_minTimeBetweenShoot;
    const std::size_t inFlight = weapon->ShotsInFlight(bullet->Lifetime());
    platform::PrepareCopies(world, *shot, carriers * inFlight);
    const platform::Template* impact = bullet->Impact.Get();
    const Lifetime* effect = impact ? impact->Peek<Lifetime>() : nullptr;
    // An effect alive now comes from a shot that ended at most an effect's
    // lifetime ago: one in flight then, or one fired since.
    if (effect) {
        const std::size_t effects = std::min(AliveAtOnce(bullet->Lifetime() + effect->Seconds(), every),
                                             inFlight + AliveAtOnce(effect->Seconds(), every));
        platform::PrepareCopies(world, *impact, carriers * effects);
    }
}

std::size_t Weapon::ShotsInFlight(float projectileLifetime) const {
    const std::size_t byLifetime = AliveAtOnce(projectileLifetime, _minTimeBetweenShoot);
    if (_shotsInFlight <= 0) return byLifetime;
    return std::min(byLifetime, static_cast<std::size_t>(_shotsInFlight));
}

::Bot* Weapon::LiveTarget() const {
    ::Bot* bot = Bot.Get();
    ::Bot* target = bot ? bot->Target() : nullptr;
    // A switched-off target (a fallen enemy back in its pool) is gone too.
    if (!target || !target->GetGameObject()->ActiveInHierarchy()) return nullptr;
    return target;
}

void Weapon::FaceLevel(const glm::vec3& point) const {
    ::Bot* bot = Bot.Get();
    platform::Transform& body = bot ? *bot->GetTransform() : *GetTransform();
    const glm::vec3 self = body.Position();
    const glm::vec3 level{point.x, self.y, point.z};
    if (level != self) body.LookAt(level);
}

::Bullet& Weapon::CreateProjectile(const glm::vec3& position) const {
    const platform::Template* tpl = Bullet.Get();
    if (!tpl) throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Bullet is not set");
    platform::GameObject* copy = platform::TakeCopy(GetWorld(), *tpl, nullptr, position, glm::quat(1, 0, 0, 0));
    auto* projectile = copy->GetComponent<::Bullet>();
    if (!projectile) {
        GetWorld().Destroy(copy);
        throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Bullet '" + tpl->RootName() +
                                  "' has no Bullet on its root");
    }
    projectile->SetDamage(Damage, Type);
    ::Bot* bot = Bot.Get();
    projectile->SetShooter(bot ? bot->GetGameObject() : GetGameObject());
    return *projectile;
}

platform::Transform& Weapon::Muzzle() const { return ShootPoint ? *ShootPoint.Get() : *GetTransform(); }

// The cue is looked up once (a name to a path is a new string every time),
// so a shot plays its sound without allocating.
void Weapon::PlayShotSound() {
    if (_shotCue.empty()) return;
    ResolveShotSoundOnce();
    if (shotSound_) platform::PlayCue(GetWorld(), platform::SoundCue(shotSound_));
    else platform::PlayCue(GetWorld(), _shotCue);  // the audio service reports a missing cue (once)
}

void Weapon::ResolveShotSound() {
    shotSoundName_ = _shotCue;
    shotSound_ = nullptr;
    auto* cache = GetWorld().Get<platform::AssetCache>();
    if (!cache) return;
    try {
        shotSound_ = &cache->Load<platform::SoundEffect>("sounds/" + _shotCue + ".json");
    } catch (const platform::DataError&) {
    }
}

void Weapon::PlayMuzzleFlare() const {
    if (platform::ParticleEffect* flare = MuzzleFlare.Get()) flare->Play();
}

::Ammunition& Weapon::Magazine() const {
    ::Ammunition* magazine = Ammunition.Get();
    if (!magazine) throw platform::DataError(GetGameObject()->Path() + ": " + TypeName() + ".Ammunition is not set");
    return *magazine;
}

// The bullet leaves the muzzle (never the middle of the shooter's body) and
// flies level towards the target, whatever the height difference.
void Weapon::ShootStraight() {
    ::Bot* target = LiveTarget();
    if (!target) return;
    const glm::vec3 aim = target->GetTransform()->Position();
    FaceLevel(aim);
    const glm::vec3 muzzle = Muzzle().Position();
    ::Bullet& bullet = CreateProjectile(muzzle);
    glm::vec3 direction{aim.x - muzzle.x, 0.0f, aim.z - muzzle.z};
    if (glm::length(direction) > 0.0f) {
        bullet.GetTransform()->LookAt(muzzle + glm::normalize(direction));
    } else {
        // A target right at the muzzle: straight ahead of the shooter.
        glm::vec3 ahead = Muzzle().Forward();
        ahead.y = 0.0f;
        if (glm::length(ahead) > 0.0f) bullet.GetTransform()->LookAt(muzzle + glm::normalize(ahead));
    }
    PlayMuzzleFlare();
    PlayShotSound();
    Magazine().SpendBullet();
    Timer.Start(RandomTimeBetweenShoot());
}

void RifleM1::Shoot() { ShootStraight(); }

void ThompsonSubmachineGun::Shoot() { ShootStraight(); }
