#pragma once

/// Registers the component types of the units folder by name.
void RegisterUnitsComponents();
