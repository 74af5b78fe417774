#pragma once
// Kinds shared by soldiers, weapons and projectiles. The numbers are stored
// in scene data, so they never change.
#include <cstdint>

/// The side of a projectile, a weapon or a health. A projectile hurts only a
/// health of the other side.
enum class AmmoType : std::int32_t {
    Enemy = 0,
    Friend = 1,
};

/// The kind of a soldier: matches enemies in the spawn pool and picks a
/// barrack's capacity tuning.
enum class TroopsType : std::int32_t {
    Infantry = 0,
    HeavyInfantry = 1,
    Grenadier = 2,
    Prereload = 3,
    Reload = 4,
};
