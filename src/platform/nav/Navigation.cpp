#include "platform/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/base/Errors.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {
constexpr int kMaxQueryNodes = 8192;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// A start this far off the walkable area (beyond the tolerance) still finds its way back.
constexpr float kStartSearch = 1.0f;
// Off-mesh destinations: search the whole level for the closest walkable point.
constexpr float kWideSearch = 1.0e4f;

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }
}  // namespace

struct Navigation::Detour {
    NavMeshPtr mesh;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

    ~Detour() { dtFreeNavMeshQuery(query); }

    /// Nearest polygon within the half extents, or 0.
    dtPolyRef Nearest(const glm::vec3& p, const float* extents, glm::vec3& onMesh) const {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, nearest))) return 0;
        if (ref) onMesh = ToVec(nearest);
        return ref;
    }
};

Navigation::Navigation(World& world) : world_(world) {
    world_.AddSystem(this);
    world_.Provide<Navigation>(this);
}

Navigation::~Navigation() {
    for (NavMeshAgent* a : agents_) a->registered_ = false;
    world_.RemoveSystem(this);
    if (world_.Get<Navigation>() == this) world_.Provide<Navigation>(nullptr);
}

bool Navigation::HasNavMesh() const { return detour_ != nullptr; }

void Navigation::Bake() {
    baked_ = true;
    dirty_ = false;
    detour_.reset();
    // Paths on the old mesh are stale whatever happens next.
    for (NavMeshAgent* a : agents_)
        if (a->hasDestination_) a->pending_ = true;

    const NavBakeInput input = GatherInput();
    settings_ = input.settings;
    const float cs = settings_.cellSize;
    tolerance_ = std::ceil(settings_.agentRadius / cs) * cs + 0.5f * cs;
    NavMeshPtr mesh = BakeNavMesh(input);
    if (!mesh) return;
    auto d = std::make_unique<Detour>();
    if (!d->query || dtStatusFailed(d->query->init(mesh.get(), kMaxQueryNodes)))
        throw DataError("navmesh bake: the path query could not be set up");
    d->filter.setIncludeFlags(0xffff);
    d->filter.setExcludeFlags(0);
    d->mesh = std::move(mesh);
    detour_ = std::move(d);
}

NavBakeInput Navigation::GatherInput() const {
    NavBakeInput in;
    for (NavMeshSettings* s : world_.FindComponents<NavMeshSettings>())
        if (s->IsActiveAndEnabled()) {
            in.settings = s->settings;
            break;
        }
    for (NavMeshSurface* s : world_.FindComponents<NavMeshSurface>()) {
        if (!s->IsActiveAndEnabled()) continue;
        AppendBox(in, s->GetTransform()->LocalToWorld(), s->center, glm::abs(s->size));
    }
    for (NavMeshObstacle* o : world_.FindComponents<NavMeshObstacle>()) {
        if (!o->IsActiveAndEnabled()) continue;
        const Transform* t = o->GetTransform();
        const glm::vec3 size = glm::abs(o->size);
        NavObstacleVolume v;
        if (o->shape == NavMeshObstacleShape::Cylinder) {
            const glm::vec3 c = t->TransformPoint(o->center);
            const glm::vec3 scale = glm::abs(t->LossyScale());
            const float half = 0.5f * size.y * scale.y;
            v.cylinder = true;
            v.centre = {c.x, c.z};
            v.radius = 0.5f * size.x * std::max(scale.x, scale.z);
            v.minY = c.y - half;
            v.maxY = c.y + half;
        } else if (o->shape == NavMeshObstacleShape::Box) {
            NavBakeInput box;
            AppendBox(box, t->LocalToWorld(), o->center, size);
            std::vector<glm::vec2> ground;
            v.minY = std::numeric_limits<float>::max();
            v.maxY = std::numeric_limits<float>::lowest();
            for (const glm::vec3& p : box.vertices) {
                ground.emplace_back(p.x, p.z);
                v.minY = std::min(v.minY, p.y);
                v.maxY = std::max(v.maxY, p.y);
            }
            v.footprint = ConvexHull(std::move(ground));
        } else {
            throw DataError("NavMeshObstacle on '" + o->GetGameObject()->Path() + "': \"shape\" must be 0 (box) or " +
                            "1 (cylinder), not " + std::to_string(static_cast<int>(o->shape)));
        }
        in.obstacles.push_back(std::move(v));
    }
    return in;
}

NavPathStatus Navigation::FindPath(const glm::vec3& start, const glm::vec3& destination,
                                   std::vector<glm::vec3>& corners, float& missing) {
    corners.clear();
    missing = std::numeric_limits<float>::infinity();
    if (!detour_) return NavPathStatus::Invalid;
    Detour& d = *detour_;
    const float h = settings_.agentHeight;

    const float startExtents[3] = {tolerance_ + kStartSearch, h, tolerance_ + kStartSearch};
    glm::vec3 startPos;
    const dtPolyRef startRef = d.Nearest(start, startExtents, startPos);
    if (!startRef) return NavPathStatus::Invalid;

    const float nearExtents[3] = {tolerance_, h, tolerance_};
    glm::vec3 endPos;
    dtPolyRef endRef = d.Nearest(destination, nearExtents, endPos);
    const bool onMesh = endRef && Horizontal(endPos, destination) <= tolerance_;
    if (!onMesh) {
        const float wide[3] = {kWideSearch, kWideSearch, kWideSearch};
        endRef = d.Nearest(destination, wide, endPos);
        if (!endRef) return NavPathStatus::Invalid;
    }

    int count = 0;
    const dtStatus found = d.query->findPath(startRef, endRef, &startPos.x, &endPos.x, &d.filter, d.polys.data(),
                                             &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return NavPathStatus::Invalid;
    const bool reached = onMesh && d.polys[static_cast<std::size_t>(count - 1)] == endRef &&
                         !dtStatusDetail(found, DT_PARTIAL_RESULT);

    // Detour clamps the target onto the last polygon: for a partial path that
    // is the nearest reachable point.
    const glm::vec3 target = reached ? endPos : destination;
    int ncorners = 0;
    if (dtStatusFailed(d.query->findStraightPath(&startPos.x, &target.x, d.polys.data(), count, d.straight.data(),
                                                 nullptr, nullptr, &ncorners, kMaxCorners)) ||
        ncorners == 0)
        return NavPathStatus::Invalid;
    for (int i = 0; i < ncorners; ++i) corners.push_back(ToVec(&d.straight[static_cast<std::size_t>(i) * 3]));

    if (reached && ncorners < kMaxCorners) {
        corners.back() = destination;  // stand exactly on it, not on its image on the mesh
        missing = 0.0f;
        return NavPathStatus::Complete;
    }
    // Never 0: a walk that cannot reach its destination must not look finished.
    missing = std::max(glm::distance(corners.back(), destination), std::numeric_limits<float>::min());
    return NavPathStatus::Partial;
}

bool Navigation::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh) {
    if (!detour_) return false;
    const float extents[3] = {maxDistance, settings_.agentHeight, maxDistance};
    glm::vec3 nearest;
    if (!detour_->Nearest(point, extents, nearest) || Horizontal(nearest, point) > maxDistance) return false;
    onMesh = nearest;
    return true;
}

bool Navigation::TakePathBudget() {
    if (maxPathsPerFrame_ <= 0) return true;
    if (pathsThisFrame_ >= maxPathsPerFrame_) return false;
    ++pathsThisFrame_;
    return true;
}

void Navigation::Register(NavMeshAgent* agent) {
    if (agent->registered_) return;
    agent->registered_ = true;
    agents_.push_back(agent);
}

void Navigation::Unregister(NavMeshAgent* agent) {
    if (!agent->registered_) return;
    agent->registered_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

void Navigation::FrameUpdate(float dt) {
    pathsThisFrame_ = 0;
    if (dirty_ && baked_) {
        try {
            Bake();
        } catch (const std::exception& e) {
            Log().error("navmesh re-bake: {}", e.what());
        }
    }
    // Agents run no game code while they walk, so the list cannot change under us.
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(*this, dt);
}

void Navigation::SceneLoaded() {
    try {
        Bake();
    } catch (const std::exception& e) {
        Log().error("navmesh bake: {}", e.what());
    }
}

void Navigation::SceneUnloading() {
    detour_.reset();
    baked_ = false;
    dirty_ = false;
}

}  // namespace platform
