#pragma once
// The bazooka: lobs a shell on a ballistic arc that lands on level ground at
// the target's horizontal distance. It spends no ammunition, so it raises
// AmmoOuted only with a magazine of size 0.
#include <glm/vec3.hpp>

#include "weapons/Weapon.h"

class Bazooka : public Weapon {
public:
    Bazooka() { _shotCue = "BazookaLaunch"; }
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void ResetForReuse() override {
        Weapon::ResetForReuse();
        _projectileSpeed = 0.0f;
    }

    /// Launch speed (world units per second) that lands a shell fired from the
    /// muzzle at `_angleInDegrease` on level ground at the target's
    /// horizontal distance; the height difference is not considered.
    float CalculateProjectileTrajectory(const platform::Transform& target) const;
    /// world units per second: the speed of the last shot
    float ProjectileSpeed() const { return _projectileSpeed; }
    float AngleInDegrees() const { return _angleInDegrease; }

protected:
    void Shoot() override;

private:
    float _angleInDegrease = 45.0f;  ///< degrees above the horizontal
    float _gravity = -9.81f;         ///< world units per second², vertical gravity when created
    float _projectileSpeed = 0.0f;   ///< world units per second
};

/// The launch speed for a horizontal distance `distance` (world units, ≥ 0),
/// a launch angle `angleInDegrees` and vertical gravity `gravity`, landing on
/// level ground: sqrt(|g · d / sin 2θ|), computed in single precision.
/// Where that has no finite value it is replaced by a finite one:
///   - distance 0 (target straight above or below): 0, the limit of the
///     formula as the distance shrinks; the shell drops from the muzzle;
///   - an angle whose arc never comes down again on level ground (0°, 90°,
///     180° ...): sqrt(|g| · d), the speed of a 45° shot, the least speed
///     that reaches d at all.
float BazookaLaunchSpeed(float distance, float angleInDegrees, float gravity);

/// Unit launch direction: the level direction `towards` (y ignored) raised by
/// `angleInDegrees`; the world forward axis raised when `towards` is level zero.
glm::vec3 BazookaLaunchDirection(const glm::vec3& towards, float angleInDegrees);
