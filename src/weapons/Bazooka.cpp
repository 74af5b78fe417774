#include "weapons/Bazooka.h"

#include <cmath>

#include <glm/glm.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "units/Bot.h"
#include "weapons/Bullet.h"

namespace {
constexpr float kPi = 3.1415927f;
// Below this |sin 2θ| the arc no longer comes down on level ground (0°, 90°):
// the formula's value is infinite or absurdly large.
constexpr float kFlatArc = 1e-6f;

float Radians(float degrees) { return degrees * kPi / 180.0f; }
}  // namespace

float BazookaLaunchSpeed(float distance, float angleInDegrees, float gravity) {
    if (!(distance > 0.0f)) return 0.0f;
    const float theta = Radians(angleInDegrees);
    const float fallback = std::sqrt(std::abs(gravity) * distance);
    if (!(std::abs(std::sin(2.0f * theta)) >= kFlatArc)) return std::isfinite(fallback) ? fallback : 0.0f;
    // The landing speed of a projectile launched at θ from height h above its
    // target; h is 0 here (the muzzle is taken level with the target).
    const float h = 0.0f;
    const float cosTheta = std::cos(theta);
    const float q = gravity * distance * distance / (cosTheta * cosTheta * 2.0f * (h - distance * std::tan(theta)));
    const float speed = std::sqrt(std::abs(q));
    if (std::isfinite(speed)) return speed;
    return std::isfinite(fallback) ? fallback : 0.0f;
}

glm::vec3 BazookaLaunchDirection(const glm::vec3& towards, float angleInDegrees) {
    glm::vec3 level{towards.x, 0.0f, towards.z};
    const float len = glm::length(level);
    level = len > 0.0f ? level / len : glm::vec3(0, 0, 1);
    const float theta = Radians(angleInDegrees);
    return glm::normalize(level * std::cos(theta) + glm::vec3(0, std::sin(theta), 0));
}

void Bazooka::Reflect(platform::FieldVisitor& v) {
    Weapon::Reflect(v);
    platform::Field(v, "_angleInDegrease", _angleInDegrease);
}

void Bazooka::Awake() {
    Weapon::Awake();
    if (const auto* physics = GetWorld().Get<platform::PhysicsWorld>()) _gravity = physics->Gravity().y;
}

float Bazooka::CalculateProjectileTrajectory(const platform::Transform& target) const {
    const glm::vec3 muzzle = Muzzle().Position();
    const glm::vec3 to = target.Position();
    const float distance = glm::length(glm::vec2(to.x - muzzle.x, to.z - muzzle.z));
    return BazookaLaunchSpeed(distance, _angleInDegrease, _gravity);
}

// The shell is launched along the angle its speed was computed for, towards
// the target: speed and direction always belong to the same arc, whatever way
// the muzzle's own model happens to point.
void Bazooka::Shoot() {
    ::Bot* target = LiveTarget();
    if (!target) return;
    const glm::vec3 aim = target->GetTransform()->Position();
    FaceLevel(aim);
    _projectileSpeed = CalculateProjectileTrajectory(*target->GetTransform());
    const glm::vec3 muzzle = Muzzle().Position();
    ::Bullet& shell = CreateProjectile(muzzle);
    if (aim != muzzle) shell.GetTransform()->LookAt(aim);
    if (auto* body = shell.GetComponent<platform::Rigidbody>())
        body->SetVelocity(BazookaLaunchDirection(aim - muzzle, _angleInDegrease) * _projectileSpeed);
    PlayMuzzleFlare();
    PlayShotSound();
    Timer.Start(RandomTimeBetweenShoot());
}
