#pragma once
// Walks a soldier with the path-finding agent on its object and tells when
// the walk is over. Idle it is disabled (no per-frame work); `Move` enables it
// and its per-frame arrival test disables it again once the agent reports a
// remaining distance of exactly zero. A walk that cannot end there (an
// unreachable destination, a path that stays invalid) never completes.
#include <glm/glm.hpp>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

namespace platform {
class NavMeshAgent;
}

class BotMovement : public platform::Component, public platform::Reusable {
public:
    platform::Event<> Started;
    platform::Event<> Completed;
    platform::Event<> Warped;

    void Awake() override;
    void Update() override;
    /// A pooled soldier's next life: no walk, no listeners.
    void ResetForReuse() override;

    /// Walks to `position`; during a walk it retargets it. Raises Started every time.
    void Move(const glm::vec3& position);
    /// Teleports the agent to `position` and raises Warped; the walk state is left as it is.
    void Warp(const glm::vec3& position);
    /// True from Move until arrival is detected.
    bool IsMoving() const { return _isMoving; }

private:
    bool Arrived() const;

    platform::Ref<platform::NavMeshAgent> _agent;
    bool _isMoving = false;
};
