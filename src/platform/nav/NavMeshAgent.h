#pragma once
// Walks its object over the navmesh to a destination, corner to corner along
// the straight path, at "speed" after speeding up at "acceleration", turning
// to face where it walks at "angularSpeed". No local avoidance: agents ignore
// each other. The Navigation moves every enabled agent once per frame, after
// the Update hooks.
//
// A new destination is planned at the next navigation step (PathPending is
// true until then). At the end of a Complete path the agent stands exactly on
// the destination and RemainingDistance() is exactly 0. An unreachable
// destination (off the navmesh, or on a part not connected to the agent)
// gives a Partial path: the agent walks to the nearest reachable point and
// RemainingDistance() stays the distance still missing, never 0.
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/Navigation.h"
#include "platform/runtime/Component.h"

namespace platform {

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;           ///< world units per second, ≥ 0: top walking speed
    float acceleration = 8.0f;    ///< world units per second², ≤ 0 reaches top speed at once
    float angularSpeed = 120.0f;  ///< degrees per second, ≤ 0 never turns the object

    NavMeshAgent();

    void Reflect(FieldVisitor& v) override {
        Field(v, "speed", speed);
        Field(v, "acceleration", acceleration);
        Field(v, "angularSpeed", angularSpeed);
    }
    void OnEnable() override;
    void OnDisable() override;

    /// Sets where to walk; planned at the next navigation step. The same
    /// destination again keeps the current path.
    void SetDestination(const glm::vec3& destination);
    const glm::vec3& Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }
    /// Drops the destination and the path; the agent stands.
    void ResetPath();
    /// Teleports to `position` at once (velocity 0); a destination is kept
    /// and planned again from there. False when `position` is not near the navmesh.
    bool Warp(const glm::vec3& position);

    /// True from SetDestination until the path is planned.
    bool PathPending() const { return pending_; }
    NavPathStatus PathStatus() const { return status_; }
    /// The corners still ahead, led by the agent's own position; empty without a path.
    const std::vector<glm::vec3>& Corners() const;
    /// World units along the path still to walk, plus what a Partial path
    /// misses of the destination. Exactly 0 at the end of a Complete path (or
    /// without a destination); infinite while pending or when Invalid.
    float RemainingDistance() const;

    /// A stopped agent keeps its path but does not move.
    bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);
    /// World units per second, this frame's movement.
    const glm::vec3& Velocity() const { return velocity_; }

private:
    friend class Navigation;
    /// One navigation step: plan if asked (and in budget), then walk.
    void Step(Navigation& nav, float dt);
    void Plan(Navigation& nav);
    void Walk(float dt);
    void TurnTowards(const glm::vec3& direction, float dt);
    bool AtEnd() const { return next_ >= path_.size(); }

    std::vector<glm::vec3> path_;  // planned corners, start to end
    std::size_t next_ = 0;         // index of the corner walked to
    mutable std::vector<glm::vec3> cornersView_;
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 lastPosition_{0.0f};  // where this agent last put its object
    float currentSpeed_ = 0.0f;
    float missing_ = 0.0f;
    NavPathStatus status_ = NavPathStatus::Complete;
    bool hasDestination_ = false;
    bool pending_ = false;
    bool stopped_ = false;
    bool registered_ = false;
};

}  // namespace platform
