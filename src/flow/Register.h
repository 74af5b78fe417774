#pragma once

/// Registers the level-flow components (boot, level loading, player,
/// finish screen, tutorial, camera shows, analytics, effects) by name.
void RegisterFlowComponents();
