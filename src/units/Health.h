#pragma once
// A soldier's hit points, with a side and an invulnerability switch.
//
// Projectiles and the hit trigger call TakeDamage; the hit that takes the
// health to 0 or below raises Died, once per life. ResetHealth (on creation,
// when a soldier is brought into play, when a wounded one is healed) raises
// HealthReseted first, so its handlers still see the old state, then restores
// full health. The side test (a projectile hurts only the other side) is the
// projectile's, not made here. Nothing is validated and nothing throws.
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Reusable.h"
#include "units/UnitTypes.h"

class Health : public platform::Component, public platform::Reusable {
public:
    /// A hit that left health above 0.
    platform::Event<> Hited;
    /// The health reached 0; once until the next reset.
    platform::Event<> Died;
    /// Raised at the start of a reset, before the values are restored.
    platform::Event<> HealthReseted;

    void Reflect(platform::FieldVisitor& v) override;

    void Awake() override { ResetHealth(); }
    /// A pooled soldier's next life: no listeners, vulnerable, alive.
    void ResetForReuse() override;

    /// Ignored while invulnerable. Above 0 afterwards: Hited, then the health
    /// drops (a negative damage raises it, without limit). Otherwise the
    /// health becomes 0 and, unless already dead, IsDead is set and Died raised.
    void TakeDamage(float damage);
    /// HealthReseted, then alive at full health. Invulnerability is kept.
    void ResetHealth();
    void BecomeInvulnerable() { _invulnerability = true; }
    void StopBeingInvulnerable() { _invulnerability = false; }

    AmmoType CharacterType() const { return _characterType; }
    /// True from the killing hit until the next reset.
    bool IsDead() const { return _isDead; }
    bool IsInvulnerable() const { return _invulnerability; }
    /// hit points left, 0 … full (above full only after negative damage)
    float LastHealth() const { return _lastHealth; }
    /// hit points at full health
    float FullHealth() const { return _health; }

private:
    bool TryTakeDamage(float damage) const { return _lastHealth - damage > 0.f; }

    float _health = 0.f;                         ///< hit points at full health, > 0
    AmmoType _characterType = AmmoType::Enemy;   ///< side this health belongs to
    float _lastHealth = 0.f;                     ///< hit points left
    bool _invulnerability = false;
    bool _isDead = false;
};
