/*
 * Lets damage lead to one Died per life: _isDead is set by the killing hit and cleared by a reset.
 */
#include "units/Health.h"

void Health::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_health", _health);
    platform::Field(v, "_characterType", _characterType);
}

void Health::ResetForReuse() {
    Hited.Clear();
    Died.Clear();
    HealthReseted.Clear();
    _lastHealth = 0.f;
    _invulnerability = false;
    _isDead = false;
}

void Health::TakeDamage(float damage) {
    // Dropped, not deferred: nothing is owed once invulnerability ends.
    if (_invulnerability) return;
    // With 10 left, a hit of 4 raises Hited while LastHealth still reads 10, then leaves 6; a hit
    // of 10 would leave exactly 0 and so kills.
    if (TryTakeDamage(damage)) {
        Hited.Raise();
        _lastHealth -= damage;
        return;
    }
    _lastHealth = 0.f;
    if (_isDead) return;
    _isDead = true;
    Died.Raise();
}

void Health::ResetHealth() {
    HealthReseted.Raise();
    _isDead = false;
    _lastHealth = _health;
}
