#include "platform/nav/Navigation.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/base/Errors.h"
#include "platform/nav/NavHeap.h"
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
// Agents the list has room for before one joins (more make it grow).
constexpr std::size_t kAgentsReserved = 256;

dtNavMeshQuery* AllocQuery() {
    UseNavHeap();
    return dtAllocNavMeshQuery();
}

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }
// True when `p` lies on the segment from `a` to `b`, within a millimetre.
bool OnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return false;
    const float t = glm::dot(p - a, ab) / len2;
    return t > 0.0f && t < 1.0f && glm::distance(a + t * ab, p) < 1.0e-3f;
}
}  // namespace

// The nearest polygon to a point among those a search box touches, as
// Detour's findNearestPoly measures it: a point right above a polygon and
// within a climb of it counts as on it.
struct NearestPolyQuery final : dtPolyQuery {
    NearestPolyQuery(const dtNavMeshQuery& q, const float* point) : query(q), p(point) {}
    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            query.closestPointOnPoly(refs[i], p, closest, &over);
            const float diff[3] = {p[0] - closest[0], p[1] - closest[1], p[2] - closest[2]};
            float d;
            if (over) {
                d = std::abs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            } else {
                d = diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2];
            }
            if (d < best) {
                best = d;
                ref = refs[i];
                nearest = {closest[0], closest[1], closest[2]};
            }
        }
    }
    const dtNavMeshQuery& query;
    const float* p;
    float best = std::numeric_limits<float>::max();
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
};

struct Navigation::Detour {
    NavMeshPtr mesh;
    dtNavMeshQuery* query = AllocQuery();
    dtQueryFilter filter;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of every tile the mesh may hold
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

    ~Detour() { dtFreeNavMeshQuery(query); }

    /// Nearest polygon within the half extents, or 0. The search box is cut
    /// to the mesh's bounds first: a tiled mesh looks at every tile cell a box
    /// spans, and a wide search would span millions.
    dtPolyRef Nearest(const glm::vec3& p, const float* extents, glm::vec3& onMesh) const {
        const glm::vec3 e(extents[0], extents[1], extents[2]);
        const glm::vec3 lo = glm::max(p - e, boundsMin), hi = glm::min(p + e, boundsMax);
        if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return 0;
        const glm::vec3 centre = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
        NearestPolyQuery q(*query, &p.x);
        if (dtStatusFailed(query->queryPolygons(&centre.x, &half.x, &filter, &q))) return 0;
        if (q.ref) onMesh = q.nearest;
        return q.ref;
    }
};

Navigation::Navigation(World& world) : world_(world) {
    agents_.reserve(kAgentsReserved);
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
    todo_.clear();
    staged_.clear();
    // Paths on the old mesh are stale whatever happens next.
    ReplanAll();

    NavBakeInput& input = gathered_;
    GatherInput(input);
    settings_ = input.settings;
    const float cs = settings_.cellSize;
    tolerance_ = std::ceil(settings_.agentRadius / cs) * cs + 0.5f * cs;
    CheckNavBakeInput(input);
    const int capacity = TileCapacityFor(input);
    NavMeshPtr mesh = BakeNavMesh(input, capacity);
    std::swap(meshInput_, input);
    if (!mesh) return;
    tileCapacity_ = mesh->getMaxTiles();
    auto d = std::make_unique<Detour>();
    if (!d->query || dtStatusFailed(d->query->init(mesh.get(), kMaxQueryNodes)))
        throw DataError("navmesh bake: the path query could not be set up");
    d->filter.setIncludeFlags(0xffff);
    d->filter.setExcludeFlags(0);
    d->mesh = std::move(mesh);
    detour_ = std::move(d);
    UpdateBounds();
    if (detour_) ReserveForChanges();
}

void Navigation::ReserveForChanges() {
    // Hidden surfaces and obstacles count: a change may show any of them.
    // Twice as many leaves room for ones made later.
    world_.FindComponents(surfacesFound_, true);
    world_.FindComponents(obstaclesFound_, true);
    world_.FindComponents(settingsFound_, true);
    const std::size_t surfaces = 2 * surfacesFound_.size(), obstacles = 2 * obstaclesFound_.size() + 16;
    surfacesFound_.reserve(surfaces);
    obstaclesFound_.reserve(obstacles);
    settingsFound_.reserve(2 * settingsFound_.size());
    constexpr std::size_t kBoxVertices = 8, kBoxIndices = 36;
    for (NavBakeInput* in : {&meshInput_, &pendingInput_, &gathered_}) {
        in->vertices.reserve(kBoxVertices * surfaces);
        in->triangles.reserve(kBoxIndices * surfaces);
        in->obstacles.reserve(obstacles);
    }
    const std::size_t tiles = static_cast<std::size_t>(tileCapacity_);
    changeScratch_.Reserve(kBoxIndices / 3 * surfaces, obstacles, 4 * tiles + 64);
    ReserveTileBakes(kBoxIndices / 3 * surfaces);
    touched_.reserve(2 * tiles + 16);
    ground_.reserve(tiles);
    todo_.reserve(tiles);
    staged_.reserve(tiles);
    // Spare Detour blocks for the tiles a change builds before it gives the
    // old ones back.
    std::vector<std::size_t> sizes;
    const dtNavMesh& mesh = *detour_->mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) sizes.push_back(static_cast<std::size_t>(t->dataSize));
    ReserveNavBlocks(sizes);
}

void Navigation::UpdateBounds() {
    Detour& d = *detour_;
    const dtNavMesh& mesh = *d.mesh;
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    int tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header) continue;
        ++tiles;
        lo = glm::min(lo, ToVec(t->header->bmin));
        hi = glm::max(hi, ToVec(t->header->bmax));
    }
    if (tiles == 0) {
        detour_.reset();  // the change took the last walkable ground away
        return;
    }
    d.boundsMin = lo;
    d.boundsMax = hi;
}

void Navigation::ReplanAll() {
    for (NavMeshAgent* a : agents_)
        if (a->hasDestination_) a->pending_ = true;
}

int Navigation::MaxTileBuildsPerFrame() const {
    if (maxTilesPerFrame_ >= 0) return maxTilesPerFrame_;
    return std::max(1, kCellsPerFrame / NavTileCells(settings_));
}

int Navigation::TileCapacityFor(const NavBakeInput& input) const {
    const int now = static_cast<int>(NavTilesOf(input).size());
    // Hidden surfaces count too: the ground a zone reveals later must fit.
    // Counted over the box around all of them, in double (a broken hidden
    // surface may be huge), and only up to a mesh of a sensible size.
    constexpr double kMostTiles = 4096.0;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (NavMeshSurface* s : world_.FindComponents<NavMeshSurface>(true)) {
        NavBakeInput box;
        AppendBox(box, s->GetTransform()->LocalToWorld(), s->center, glm::abs(s->size));
        for (const glm::vec3& v : box.vertices) {
            lo = glm::min(lo, glm::vec2(v.x, v.z));
            hi = glm::max(hi, glm::vec2(v.x, v.z));
        }
    }
    if (lo.x > hi.x) return now;
    const double w = NavTileWorldSize(input.settings);
    const double across = std::floor(hi.x / w) - std::floor(lo.x / w) + 1.0;
    const double along = std::floor(hi.y / w) - std::floor(lo.y / w) + 1.0;
    const double all = across * along;
    return std::max(now, static_cast<int>(std::min(std::isfinite(all) ? all : kMostTiles, kMostTiles)));
}

bool Navigation::QueueChange(const NavBakeInput& input) {
    if (!detour_ || !(input.settings == settings_)) return false;
    CheckNavBakeInput(input);
    // Against the layout the queued tiles follow: tiles built before this
    // change and untouched by it stay valid.
    std::vector<NavTile>& touched = touched_;
    touched.clear();
    NavTilesChanged(Rebuilding() ? pendingInput_ : meshInput_, input, touched, changeScratch_);
    const dtNavMesh& mesh = *detour_->mesh;
    std::vector<NavTile>& ground = ground_;
    NavTilesOf(input, ground);
    int live = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header) ++live;
    for (const NavTile& t : touched) {
        const bool inMesh = mesh.getTileAt(t.x, t.z, 0) != nullptr;
        const bool hasGround = std::binary_search(ground.begin(), ground.end(), t);
        const bool isStaged = std::any_of(staged_.begin(), staged_.end(), [&](const NavTileData& d) { return d.Tile() == t; });
        if (!inMesh && !hasGround && !isStaged) continue;  // nothing there before or after
        if (!inMesh && ++live > tileCapacity_) return false;
        std::erase_if(staged_, [&](const NavTileData& d) { return d.Tile() == t; });
        if (std::find(todo_.begin(), todo_.end(), t) == todo_.end()) todo_.push_back(t);
    }
    std::sort(todo_.begin(), todo_.end());
    pendingInput_ = input;  // copies into storage kept from earlier changes
    return true;
}

void Navigation::BuildQueuedTiles() {
    const int budget = MaxTileBuildsPerFrame();
    std::size_t n = 0;
    while (n < todo_.size() && (budget <= 0 || n < static_cast<std::size_t>(budget))) {
        staged_.push_back(BakeNavTile(pendingInput_, todo_[n]));
        ++n;
        ++tilesRebuilt_;
    }
    todo_.erase(todo_.begin(), todo_.begin() + static_cast<std::ptrdiff_t>(n));
    if (todo_.empty()) SwapInStagedTiles();
}

void Navigation::SwapInStagedTiles() {
    for (NavTileData& t : staged_) PlaceNavTile(*detour_->mesh, std::move(t));
    staged_.clear();
    std::swap(meshInput_, pendingInput_);
    pendingInput_.Clear();
    UpdateBounds();
    ReplanAll();
}

void Navigation::DropMesh() {
    detour_.reset();
    todo_.clear();
    staged_.clear();
    ReplanAll();
}

void Navigation::GatherInput(NavBakeInput& in) {
    in.Clear();
    world_.FindComponents(settingsFound_);
    for (NavMeshSettings* s : settingsFound_)
        if (s->IsActiveAndEnabled()) {
            in.settings = s->settings;
            break;
        }
    world_.FindComponents(surfacesFound_);
    for (NavMeshSurface* s : surfacesFound_) {
        if (!s->IsActiveAndEnabled()) continue;
        AppendBox(in, s->GetTransform()->LocalToWorld(), s->center, glm::abs(s->size));
    }
    world_.FindComponents(obstaclesFound_);
    for (NavMeshObstacle* o : obstaclesFound_) {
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
            const std::array<glm::vec3, 8> corners = BoxCorners(t->LocalToWorld(), o->center, size);
            glm::vec2 ground[8], hull[16];
            v.minY = std::numeric_limits<float>::max();
            v.maxY = std::numeric_limits<float>::lowest();
            for (std::size_t i = 0; i < corners.size(); ++i) {
                ground[i] = {corners[i].x, corners[i].z};
                v.minY = std::min(v.minY, corners[i].y);
                v.maxY = std::max(v.maxY, corners[i].y);
            }
            v.corners = ConvexHull(ground, 8, hull);
            std::copy(hull, hull + v.corners, v.footprint.begin());
        } else {
            throw DataError("NavMeshObstacle on '" + o->GetGameObject()->Path() + "': \"shape\" must be 0 (box) or " +
                            "1 (cylinder), not " + std::to_string(static_cast<int>(o->shape)));
        }
        in.obstacles.push_back(v);
    }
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
    for (int i = 0; i < ncorners; ++i) {
        const glm::vec3 c = ToVec(&d.straight[static_cast<std::size_t>(i) * 3]);
        // A corner the path does not turn at (where it runs along a seam
        // between tiles and passes their common vertex) is no corner.
        if (corners.size() >= 2 && OnSegment(corners.back(), corners[corners.size() - 2], c)) corners.back() = c;
        else corners.push_back(c);
    }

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
        dirty_ = false;
        try {
            GatherInput(gathered_);
            if (!QueueChange(gathered_)) Bake();
        } catch (const std::exception& e) {
            Log().error("navmesh re-bake: {}", e.what());
            DropMesh();
        }
    }
    if (detour_ && Rebuilding()) {
        try {
            BuildQueuedTiles();
        } catch (const std::exception& e) {
            Log().error("navmesh re-bake: {}", e.what());
            DropMesh();
        }
    }
    // Agents run no game code while they walk, so the list cannot change under us.
    for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(*this, dt);
}

void Navigation::SceneLoaded() {
    const auto started = std::chrono::steady_clock::now();
    try {
        Bake();
    } catch (const std::exception& e) {
        Log().error("navmesh bake: {}", e.what());
    }
    loadBakeMillis_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void Navigation::SceneUnloading() {
    detour_.reset();
    todo_.clear();
    staged_.clear();
    meshInput_.Clear();
    pendingInput_.Clear();
    baked_ = false;
    dirty_ = false;
}

}  // namespace platform
