#include "platform/nav/NavMeshObstacle.h"

#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"

namespace platform {

// The layout changed: the navigation decides when to re-bake.
void NavMeshObstacle::OnEnable() {
    if (Navigation* nav = GetWorld().Get<Navigation>()) nav->MarkDirty();
}
void NavMeshObstacle::OnDisable() {
    if (Navigation* nav = GetWorld().Get<Navigation>()) nav->MarkDirty();
}

}  // namespace platform
