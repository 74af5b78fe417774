/*
 * Shoot takes one copy of the projectile template from the pool, sets it at the component's own
 * position and starts the flare. Template and flare are independent: when one is unset, the other
 * half still runs.
 */
#include "weapons/WeaponEffect.h"

#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

void WeaponEffect::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_impact", _impact);
    platform::Field(v, "_muzzleFlare", _muzzleFlare);
    platform::Field(v, "_projectile", _projectile);
}

platform::GameObject* WeaponEffect::Shoot(const glm::vec3& rotation) {
    platform::GameObject* projectile = nullptr;
    if (const platform::Template* tpl = _projectile.Get()) {
        const glm::vec3 at = GetTransform()->Position();
        projectile = platform::TakeCopy(GetWorld(), *tpl, nullptr, at, glm::quat(1, 0, 0, 0));
        // Normalizing a zero vector would divide by zero, so such a direction leaves the copy at
        // the identity rotation.
        if (glm::length(rotation) > 0.0f) projectile->GetTransform()->LookAt(at + glm::normalize(rotation));
    }
    if (platform::ParticleEffect* flare = _muzzleFlare.Get()) flare->Play();
    return projectile;
}
