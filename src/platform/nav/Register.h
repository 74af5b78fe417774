#pragma once

namespace platform {

/// Registers NavMeshSurface, NavMeshObstacle, NavMeshSettings and NavMeshAgent by name.
void RegisterNavComponents();

}  // namespace platform
