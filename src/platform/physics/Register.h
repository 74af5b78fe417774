#pragma once

namespace platform {

/// Registers the collider and rigid body components by name, for scene files,
/// and the "CollisionLayers" asset type.
void RegisterPhysicsComponents();

}  // namespace platform
