#include "units/BotMovement.h"

#include <limits>

#include "platform/nav/NavMeshAgent.h"

void BotMovement::Awake() {
    _agent = GetComponent<platform::NavMeshAgent>();
    SetEnabled(false);
}

void BotMovement::ResetForReuse() {
    Started.Clear();
    Completed.Clear();
    Warped.Clear();
    _isMoving = false;
}

void BotMovement::Move(const glm::vec3& position) {
    SetEnabled(true);
    _isMoving = true;
    if (platform::NavMeshAgent* agent = _agent.Get()) agent->SetDestination(position);
    Started.Raise();
}

void BotMovement::Warp(const glm::vec3& position) {
    if (platform::NavMeshAgent* agent = _agent.Get()) agent->Warp(position);
    Warped.Raise();
}

void BotMovement::Update() {
    if (!Arrived()) return;
    _isMoving = false;
    Completed.Raise();
    SetEnabled(false);
}

// The walk is over only when the agent has a finished path and stands at its
// very end: a remaining distance that is not above the smallest positive
// float is exactly zero.
bool BotMovement::Arrived() const {
    const platform::NavMeshAgent* agent = _agent.Get();
    if (!agent || agent->PathPending()) return false;
    if (agent->PathStatus() == platform::NavPathStatus::Invalid) return false;
    if (agent->Corners().empty()) return false;
    if (!_isMoving) return false;
    return !(agent->RemainingDistance() > std::numeric_limits<float>::denorm_min());
}
