/*
 * Ties the weapon's enabled flag to this state's own.
 */
#include "units/BotShootState.h"

#include "platform/runtime/GameObject.h"
#include "weapons/Weapon.h"

void BotShootState::Reflect(platform::FieldVisitor& v) {
    State::Reflect(v);
    platform::Field(v, "_weapon", _weapon);
}

void BotShootState::OnEnable() {
    if (Weapon* weapon = _weapon.Get()) weapon->SetEnabled(true);
    // Raised after the weapon is on, and also when no weapon is set.
    Shooting.Raise();
}

void BotShootState::OnDisable() {
    if (Weapon* weapon = _weapon.Get()) weapon->SetEnabled(false);
}
