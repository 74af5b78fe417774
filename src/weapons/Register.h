#pragma once

/// Registers the weapon components (weapons, projectiles, reload queue,
/// barricades, base destruction) by name.
void RegisterWeaponsComponents();
