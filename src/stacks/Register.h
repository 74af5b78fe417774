#pragma once
// Registers the stacks folder's component and asset types by name for scene,
// template and asset files.
void RegisterStacksComponents();
