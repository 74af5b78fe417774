/*
 * Enters the navigation component types in the global ComponentRegistry, each under a string equal
 * to its class name; the Navigation system itself is not among them.
 */
#include "platform/nav/Register.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void RegisterNavComponents() {
    auto& r = ComponentRegistry::Global();
    r.Register<NavMeshSurface>("NavMeshSurface");
    r.Register<NavMeshObstacle>("NavMeshObstacle");
    r.Register<NavMeshSettings>("NavMeshSettings");
    r.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace platform
