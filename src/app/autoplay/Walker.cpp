#include "app/autoplay/Walker.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/camera/Camera.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"

namespace autoplay {

namespace {

constexpr float kHeadway = 0.25f;       ///< world units closer that count as headway
constexpr float kCornerReached = 0.2f;  ///< world units from a path corner that count as on it
constexpr float kClearance = 0.5f;      ///< world units: the player's radius and a little room

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// Joystick direction that makes the player's steering walk along the world
// direction (x, z): the inverse of the steering's turn by the camera's yaw
// (twice the camera rotation's quaternion y, as the steering reads it).
glm::vec2 JoystickTowards(platform::World& world, glm::vec2 worldDirection) {
    const platform::Camera* camera = platform::Camera::Main(world);
    const float qy = camera ? camera->GetTransform()->Rotation().y : 0.0f;
    const double theta = 2.0 * static_cast<double>(qy);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    return {c * worldDirection.x - s * worldDirection.y, s * worldDirection.x + c * worldDirection.y};
}

}  // namespace

void Walker::WalkTowards(platform::World& world, const glm::vec3& from, const glm::vec3& to,
                         platform::Joystick* joystick, const std::vector<Circle>& keepClear) {
    glm::vec3 waypoint = NextWaypoint(world, from, to);
    if (!keepClear.empty()) waypoint = AroundPatches(world, from, waypoint, to, keepClear);
    const glm::vec2 direction(waypoint.x - from.x, waypoint.z - from.z);
    const float length = glm::length(direction);
    if (length < 1e-4f) return finger_.Release(world);
    if (finger_.LostJoystick()) finger_.Release(world);
    finger_.Push(world, JoystickTowards(world, direction / length), joystick);
}

bool Walker::Tap(platform::World& world, const platform::GameObject* button, float now) {
    if (now - lastTap_ < kTapEvery) return false;
    lastTap_ = now;
    return finger_.Click(world, button) == JoystickDriver::Result::Done;
}

void Walker::Forget() {
    finger_.Forget();
    watched_.Reset();
    lastTap_ = -1.0f;
}

bool Walker::Watch(const platform::GameObject* area, bool inside, float distance, float now) {
    if (watched_.Get() != area || inside) {
        watched_ = const_cast<platform::GameObject*>(area);
        bestDistance_ = distance;
        lastHeadway_ = now;
        return false;
    }
    if (distance < bestDistance_ - kHeadway) {
        bestDistance_ = distance;
        lastHeadway_ = now;
        return false;
    }
    if (now - lastHeadway_ <= kGiveUpAfter) return false;
    watched_.Reset();
    return true;
}

// The first patch the straight way to the waypoint crosses is passed on the
// side the way leans to, a little outside it; the next frame plans afresh from
// there, so the player curves round the patch. A side the navmesh cannot
// reach is left for the other; with neither, the player walks on through.
glm::vec3 Walker::AroundPatches(platform::World& world, const glm::vec3& from, const glm::vec3& waypoint,
                                const glm::vec3& to, const std::vector<Circle>& keepClear) {
    const glm::vec2 a(from.x, from.z);
    const glm::vec2 b(waypoint.x, waypoint.z);
    const glm::vec2 way = b - a;
    const float length = glm::length(way);
    if (length < 1e-3f) return waypoint;
    const glm::vec2 along = way / length;
    const Circle* first = nullptr;
    float firstAt = 0.0f;
    for (const Circle& c : keepClear) {
        const glm::vec2 centre(c.centre.x, c.centre.z);
        const float radius = c.radius + kClearance;
        // Already inside, or the goal itself lies in it: straight on.
        if (glm::length(a - centre) < radius || glm::length(glm::vec2(to.x, to.z) - centre) < radius) continue;
        const float at = glm::dot(centre - a, along);
        if (at <= 0.0f || at > length + radius) continue;
        const glm::vec2 nearest = a + along * std::min(at, length);
        if (glm::length(centre - nearest) >= radius) continue;
        if (!first || at < firstAt) first = &c, firstAt = at;
    }
    if (!first) return waypoint;
    const glm::vec2 centre(first->centre.x, first->centre.z);
    const glm::vec2 side(-along.y, along.x);
    // The side of the line the centre is not on first.
    const float lean = glm::dot(centre - a, side) > 0.0f ? -1.0f : 1.0f;
    for (const float sign : {lean, -lean}) {
        const glm::vec2 p = centre + side * sign * (first->radius + 2.0f * kClearance);
        const glm::vec3 point(p.x, from.y, p.y);
        if (Reachable(world, from, point)) return NextWaypoint(world, from, point);
    }
    return waypoint;
}

bool Walker::Reachable(platform::World& world, const glm::vec3& from, const glm::vec3& point) {
    auto* nav = world.Get<platform::Navigation>();
    if (!nav || !nav->HasNavMesh()) return true;
    float missing = 0.0f;
    if (nav->FindPath(from, point, detour_, missing) != platform::NavPathStatus::Complete || detour_.empty())
        return false;
    return FlatDistance(detour_.back(), point) < kClearance;
}

glm::vec3 Walker::NextWaypoint(platform::World& world, const glm::vec3& from, const glm::vec3& to) {
    auto* nav = world.Get<platform::Navigation>();
    if (!nav || !nav->HasNavMesh()) return to;
    float missing = 0.0f;
    const glm::vec3 target(to.x, from.y, to.z);
    if (nav->FindPath(from, target, corners_, missing) == platform::NavPathStatus::Invalid || corners_.empty())
        return to;
    for (const glm::vec3& corner : corners_)
        if (FlatDistance(from, corner) > kCornerReached) return corner;
    return to;
}

}  // namespace autoplay
