#pragma once
// Two states for templates that move soldiers through a reload queue by
// other means than the reload queue's own orders; the soldier templates of
// the game do not use them.
//   QueueState   does nothing by itself; Move walks the agent directly
//                (no BotMovement events, IsMoving untouched)
//   ReloadState  every item the soldier's stack collects while the state is
//                live refills its magazine
#include <glm/vec3.hpp>

#include "units/State.h"

class QueueState : public State {
public:
    /// Gives the soldier's path-finding agent `targetPosition` as destination.
    void Move(const glm::vec3& targetPosition);
};

class ReloadState : public State {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnItemCollected();
};
