#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Squared world units: a move of the object this large between two steps
// was made by someone else, and the path must start again from there.
constexpr float kMovedAway = 1.0e-8f;
// Corners the path lists have room for from the start: paths across a level
// turn far fewer times, so planning one while the game runs allocates nothing.
constexpr std::size_t kCornersReserved = 32;
}  // namespace

NavMeshAgent::NavMeshAgent() {
    path_.reserve(kCornersReserved);
    cornersView_.reserve(kCornersReserved + 1);
}

void NavMeshAgent::OnEnable() {
    lastPosition_ = GetTransform()->Position();
    if (Navigation* nav = GetWorld().Get<Navigation>()) nav->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (Navigation* nav = GetWorld().Get<Navigation>(); nav && registered_) nav->Unregister(this);
    ResetPath();
}

void NavMeshAgent::SetDestination(const glm::vec3& destination) {
    if (hasDestination_ && destination == destination_ && !pending_ && status_ != NavPathStatus::Invalid) return;
    destination_ = destination;
    hasDestination_ = true;
    pending_ = true;
    Navigation* nav = GetWorld().Get<Navigation>();
    if (nav && !registered_ && IsActiveAndEnabled()) nav->Register(this);
    if (!nav) {
        // Nothing will ever plan this path.
        pending_ = false;
        status_ = NavPathStatus::Invalid;
        path_.clear();
        next_ = 0;
    }
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    pending_ = false;
    status_ = NavPathStatus::Complete;
    path_.clear();
    next_ = 0;
    missing_ = 0.0f;
    currentSpeed_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    Transform* t = GetTransform();
    t->SetPosition(position);
    lastPosition_ = t->Position();
    currentSpeed_ = 0.0f;
    velocity_ = glm::vec3(0.0f);
    path_.clear();
    next_ = 0;
    if (hasDestination_) pending_ = true;
    Navigation* nav = GetWorld().Get<Navigation>();
    glm::vec3 onMesh;
    return nav && nav->SamplePosition(position, nav->DestinationTolerance(), onMesh);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) {
        currentSpeed_ = 0.0f;
        velocity_ = glm::vec3(0.0f);
    }
}

const std::vector<glm::vec3>& NavMeshAgent::Corners() const {
    cornersView_.clear();
    if (!hasDestination_ || path_.empty()) return cornersView_;
    cornersView_.push_back(GetTransform()->Position());
    cornersView_.insert(cornersView_.end(), path_.begin() + static_cast<std::ptrdiff_t>(next_), path_.end());
    return cornersView_;
}

float NavMeshAgent::RemainingDistance() const {
    if (!hasDestination_) return 0.0f;
    if (pending_ || status_ == NavPathStatus::Invalid) return kInfinity;
    if (AtEnd()) return status_ == NavPathStatus::Complete ? 0.0f : missing_;
    float d = glm::distance(GetTransform()->Position(), path_[next_]);
    for (std::size_t i = next_ + 1; i < path_.size(); ++i) d += glm::distance(path_[i - 1], path_[i]);
    return d + missing_;
}

void NavMeshAgent::Step(Navigation& nav, float dt) {
    const glm::vec3 pos = GetTransform()->Position();
    const glm::vec3 off = pos - lastPosition_;
    if (hasDestination_ && glm::dot(off, off) > kMovedAway) pending_ = true;
    if (pending_ && nav.TakePathBudget()) Plan(nav);
    Walk(dt);
}

void NavMeshAgent::Plan(Navigation& nav) {
    pending_ = false;
    const glm::vec3 pos = GetTransform()->Position();
    status_ = nav.FindPath(pos, destination_, path_, missing_);
    // The path starts at the agent's image on the navmesh; where that is the
    // agent itself, it is no corner ahead. The end always stays.
    next_ = path_.size() >= 2 && glm::distance(path_[0], pos) < 1.0e-4f ? 1 : 0;
}

void NavMeshAgent::Walk(float dt) {
    Transform* t = GetTransform();
    glm::vec3 pos = t->Position();
    if (stopped_ || AtEnd()) {
        velocity_ = glm::vec3(0.0f);
        if (!stopped_) currentSpeed_ = 0.0f;
        lastPosition_ = pos;
        return;
    }
    currentSpeed_ = acceleration > 0.0f ? std::min(speed, currentSpeed_ + acceleration * dt) : speed;
    float budget = std::max(currentSpeed_, 0.0f) * dt;
    const glm::vec3 from = pos;
    glm::vec3 heading(0.0f);
    // Corner to corner; passing a corner carries the rest of the step on.
    while (!AtEnd()) {
        const glm::vec3 to = path_[next_] - pos;
        const float d = glm::length(to);
        if (d > 0.0f) heading = to;
        if (d <= budget) {
            pos = path_[next_++];  // exact corner, and exactly the end at the last one
            budget -= d;
            continue;
        }
        pos += to * (budget / d);
        break;
    }
    if (AtEnd()) currentSpeed_ = 0.0f;
    t->SetPosition(pos);
    lastPosition_ = t->Position();
    velocity_ = dt > 0.0f ? (pos - from) / dt : glm::vec3(0.0f);
    TurnTowards(heading, dt);
}

void NavMeshAgent::TurnTowards(const glm::vec3& direction, float dt) {
    if (angularSpeed <= 0.0f || direction.x * direction.x + direction.z * direction.z < 1.0e-12f) return;
    Transform* t = GetTransform();
    const glm::vec3 f = t->Forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = glm::degrees(std::atan2(direction.x, direction.z));
    float delta = std::remainder(wanted - current, 360.0f);
    const float maxTurn = angularSpeed * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    t->SetRotation(glm::angleAxis(glm::radians(current + delta), glm::vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace platform
