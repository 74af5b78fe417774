#include "platform/nav/NavMeshSurface.h"

#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"

namespace platform {

// The layout changed: the navigation decides when to re-bake.
void NavMeshSurface::OnEnable() {
    if (Navigation* nav = GetWorld().Get<Navigation>()) nav->MarkDirty();
}
void NavMeshSurface::OnDisable() {
    if (Navigation* nav = GetWorld().Get<Navigation>()) nav->MarkDirty();
}

}  // namespace platform
