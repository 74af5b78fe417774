#pragma once

/// Registers the battle components (placements, enemy waves, barracks,
/// targeting, offensive, trench capture, level finish) by name.
void RegisterBattleComponents();
