/*
 * Turns a projectile's entry into this object's trigger into damage on the Health found beside it
 * at Awake.
 */
#include "units/BotCollision.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "units/Health.h"
#include "weapons/Bullet.h"

void BotCollision::Awake() { _health = GetComponent<Health>(); }

void BotCollision::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject* projectile = other.GetGameObject();
    // Anything without a Bullet on the very object that entered is ignored, neither destroyed nor
    // counted.
    if (!projectile->GetComponent<Bullet>()) return;
    GetWorld().Destroy(projectile);
    // A whole number from 5 up to (not including) 7.
    const int damage = platform::Random::Range(5, 7);
    if (Health* health = _health.Get()) health->TakeDamage(static_cast<float>(damage));
}
