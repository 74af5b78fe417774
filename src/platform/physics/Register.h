#pragma once

namespace platform {

/// Registers the collider and rigid body components by name, for scene files.
void RegisterPhysicsComponents();

}  // namespace platform
