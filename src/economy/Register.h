#pragma once
// Registers the economy components by name for scene and template files.
void RegisterEconomyComponents();
