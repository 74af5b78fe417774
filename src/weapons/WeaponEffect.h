#pragma once
// A muzzle for scene wiring: Shoot copies its projectile template at the
// component's position, turned along the given direction, and plays the
// flare. The battle's weapons do not use it.
#include <glm/vec3.hpp>

#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class GameObject;
class ParticleEffect;
class Template;
}  // namespace platform

class WeaponEffect : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;

    /// Creates the projectile facing along `rotation` (a direction; the
    /// projectile keeps no rotation when it is zero) and plays the flare.
    /// Returns the projectile, or null when no template is set.
    platform::GameObject* Shoot(const glm::vec3& rotation);

private:
    platform::Ref<platform::ParticleEffect> _impact;       ///< not read by its logic
    platform::Ref<platform::ParticleEffect> _muzzleFlare;
    platform::AssetRef<platform::Template> _projectile;
};
