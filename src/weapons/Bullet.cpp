#include "weapons/Bullet.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "units/Health.h"

namespace {
// A ray that starts on the surface it just left would find it again.
constexpr float kSkipPast = 1e-3f;
// The shooter (and what it carries) may lie on the path more than once.
constexpr int kMaxSkips = 4;

/// Rotation that turns the world forward axis onto `normal`.
glm::quat FacingNormal(const glm::vec3& normal) {
    const float len = glm::length(normal);
    if (!(len > 0.0f)) return glm::quat(1, 0, 0, 0);
    return glm::rotation(glm::vec3(0, 0, 1), normal / len);
}
}  // namespace

// ===== Bullet =================================================================

void Bullet::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "Speed", Speed);
    platform::Field(v, "Impact", Impact);
    platform::Field(v, "_lifetime", _lifetime);
    platform::Field(v, "_friendLayer", _friendLayer);
    platform::Field(v, "_enemyLayer", _enemyLayer);
}

void Bullet::Awake() { _collider = platform::Ref<platform::Collider>(GetComponent<platform::Collider>()); }

void Bullet::Start() {
    // A projectile that never touches anything (a shot past every wall) goes
    // when its lifetime ends instead of flying on for ever.
    GetWorld().Destroy(GetGameObject(), _lifetime > 0.0f ? _lifetime : 0.0f);
}

// What a launch sets, back to how a new projectile starts.
void Bullet::ResetForReuse() {
    Damage = 0.0f;
    Type = AmmoType::Enemy;
    _shooter.Reset();
}

// One template serves both sides: the side given at launch picks the layer,
// and with it what the projectile meets (the other side's soldiers, walls ...).
void Bullet::SetDamage(float damage, AmmoType type) {
    Damage = damage;
    Type = type;
    const std::string& layer = type == AmmoType::Friend ? _friendLayer : _enemyLayer;
    if (layer.empty()) return;
    SetLayerBelow(*GetGameObject(), layer);
}

// A walk instead of GetComponentsInChildren: every shot comes here, and a
// list would be one allocation per shot.
void Bullet::SetLayerBelow(platform::GameObject& go, const std::string& layer) {
    for (const auto& comp : go.Components())
        if (auto* c = platform::ComponentCast<platform::Collider>(comp.get())) c->SetLayer(layer);
    for (platform::Transform* child : go.GetTransform()->Children()) SetLayerBelow(*child->GetGameObject(), layer);
}

void Bullet::SetShooter(platform::GameObject* shooter) {
    _shooter = platform::Ref<platform::GameObject>(shooter);
    platform::SetCollisionOwner(*GetGameObject(), shooter);
}

std::uint32_t Bullet::HitMask() const {
    const auto* physics = GetWorld().Get<platform::PhysicsWorld>();
    const platform::Collider* collider = _collider.Get();
    if (!physics || !collider) return platform::PhysicsWorld::kAllLayers;
    return physics->Layers().InteractionMask(collider->LayerIndex());
}

bool Bullet::IsShooter(platform::GameObject* hit) const {
    platform::GameObject* shooter = _shooter.Get();
    if (!shooter || !hit) return false;
    return hit == shooter || hit->GetTransform()->IsChildOf(shooter->GetTransform());
}

Health* Bullet::EnemyHealthOf(platform::GameObject* hit) const {
    if (!hit || IsShooter(hit)) return nullptr;
    Health* health = hit->GetComponentInParent<Health>();
    if (!health || health->CharacterType() == Type) return nullptr;
    return health;
}

void Bullet::SpawnImpact(const glm::vec3& position, const glm::quat& rotation) const {
    if (const platform::Template* tpl = Impact.Get()) platform::TakeCopy(GetWorld(), *tpl, nullptr, position, rotation);
}

// ===== SmallCaliberBullet =====================================================

// The bullet sweeps its own path each physics step (the closest solid collider
// between where it is and where the step takes it), so at any speed it stops
// at the first thing in its way instead of passing through it between steps.
void SmallCaliberBullet::FixedUpdate() {
    if (_spent) return;
    platform::Transform& t = *GetTransform();
    const glm::vec3 dir = t.Forward();
    float remaining = Speed * GetTime().deltaTime;
    if (!(remaining > 0.0f)) return;
    auto* physics = GetWorld().Get<platform::PhysicsWorld>();
    const std::uint32_t mask = physics ? HitMask() : 0;
    glm::vec3 origin = t.Position();
    for (int i = 0; physics && i <= kMaxSkips; ++i) {
        platform::RaycastHit hit;
        if (!physics->Raycast(origin, dir, remaining, hit, false, mask)) break;
        platform::GameObject* other = hit.collider->GetGameObject();
        if (IsShooter(other) || other == GetGameObject()) {
            remaining -= hit.distance + kSkipPast;
            origin = hit.point + dir * kSkipPast;
            if (remaining <= 0.0f) break;
            continue;
        }
        t.SetPosition(hit.point);
        Hit(other, hit.point, hit.normal);
        return;
    }
    t.SetPosition(t.Position() + dir * (Speed * GetTime().deltaTime));
}

void SmallCaliberBullet::OnCollisionEnter(const platform::Collision& collision) {
    // Something solid moved into the bullet (its own sweep finds the rest).
    if (_spent || IsShooter(collision.GetGameObject())) return;
    const platform::ContactPoint& contact = collision.GetContact(0);
    Hit(collision.GetGameObject(), contact.point, contact.normal);
}

void SmallCaliberBullet::Hit(platform::GameObject* other, const glm::vec3& point, const glm::vec3& normal) {
    // The first contact spends the bullet: it deals its damage at most once
    // and cannot go on to hurt a second soldier in the 0.1 s it stays.
    _spent = true;
    if (Health* health = EnemyHealthOf(other)) {
        health->TakeDamage(Damage);
        SpawnImpact(point, FacingNormal(normal));
    }
    GetWorld().Destroy(GetGameObject(), kDestroyDelay);
}

void SmallCaliberBullet::ResetForReuse() {
    Bullet::ResetForReuse();
    _spent = false;
}

// ===== BazookaShell ===========================================================

void BazookaShell::OnCollisionEnter(const platform::Collision& collision) {
    if (_exploded) return;
    Health* health = EnemyHealthOf(collision.GetGameObject());
    if (!health) return;  // its own side, a wall, the ground: the body bounces on
    health->TakeDamage(Damage);
    Explode();
}

void BazookaShell::OnTriggerEnter(platform::Collider& other) {
    if (_exploded || !other.GetComponent<Grass>()) return;
    Explode();
}

void BazookaShell::Explode() {
    _exploded = true;
    SpawnImpact(GetTransform()->Position(), glm::quat(1, 0, 0, 0));
    GetWorld().Destroy(GetGameObject());
}

void BazookaShell::ResetForReuse() {
    Bullet::ResetForReuse();
    _exploded = false;
}

// ===== Lifetime ===============================================================

void Lifetime::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_seconds", _seconds); }

void Lifetime::Start() { GetWorld().Destroy(GetGameObject(), _seconds > 0.0f ? _seconds : 0.0f); }
