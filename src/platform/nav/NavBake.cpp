// The Recast pipeline of a single-tile ("solo") navmesh, after the classic
// sample: rasterise the ground, filter what an agent cannot stand on, cut the
// obstacles out, erode by the agent radius, then regions -> contours -> polygons
// -> Detour data. Obstacles are cut before the erosion so agents keep their
// radius from obstacles as well as from edges.
#include "platform/nav/NavBake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/base/Errors.h"

namespace platform {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// Polygons of the walkable area carry this flag; queries include it.
constexpr unsigned short kWalkableFlag = 1;
// A level larger than this many cells across asks for a coarser cell size.
constexpr int kMaxGridSide = 4096;

struct RecastBuffers {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

void Require(bool ok, const char* step) {
    if (!ok) throw DataError(std::string("navmesh bake failed while ") + step);
}

void CheckSettings(const NavBakeSettings& s) {
    auto bad = [](const char* field, const char* rule) {
        throw DataError(std::string("NavMeshSettings: \"") + field + "\" must be " + rule);
    };
    if (!(s.cellSize > 0.0f)) bad("cellSize", "> 0");
    if (!(s.agentHeight > 0.0f)) bad("agentHeight", "> 0");
    if (!(s.agentRadius >= 0.0f)) bad("agentRadius", ">= 0");
    if (!(s.maxClimb >= 0.0f)) bad("maxClimb", ">= 0");
    if (!(s.maxSlope >= 0.0f && s.maxSlope < 90.0f)) bad("maxSlope", "between 0 and 90 degrees");
}

// A cell count for messages: "4097", "8e+10".
std::string Whole(double cells) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::floor(cells));
    return buf;
}

rcConfig MakeConfig(const NavBakeInput& in) {
    const NavBakeSettings& s = in.settings;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellSize * 0.5f;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;       // cells²: keeps small islands (a reachable patch is a patch)
    cfg.mergeRegionArea = 400;   // cells²
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    rcCalcBounds(&in.vertices[0].x, static_cast<int>(in.vertices.size()), cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;
    // Counted in double before Recast turns them into ints: a tiny cell size
    // or a huge ground would overflow the int and the height field allocation.
    auto cells = [&](int axis) { return (static_cast<double>(cfg.bmax[axis]) - cfg.bmin[axis]) / cfg.cs + 0.5; };
    const double across = cells(0), along = cells(2);
    if (!(across <= kMaxGridSide && along <= kMaxGridSide))
        throw DataError("navmesh bake: the walkable area is " + Whole(across) + " x " + Whole(along) +
                        " cells (at most " + std::to_string(kMaxGridSide) + "); raise NavMeshSettings \"cellSize\"");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

void CutObstacles(rcContext& ctx, const NavBakeInput& in, rcCompactHeightfield& chf) {
    // Floors up to one agent height below an obstacle are blocked too: an
    // agent standing there would have its head inside it.
    const float below = in.settings.agentHeight;
    std::vector<float> verts;
    for (const NavObstacleVolume& o : in.obstacles) {
        if (o.cylinder) {
            const float pos[3] = {o.centre.x, o.minY - below, o.centre.y};
            rcMarkCylinderArea(&ctx, pos, o.radius, (o.maxY - o.minY) + below, RC_NULL_AREA, chf);
            continue;
        }
        if (o.footprint.size() < 3) continue;
        verts.clear();
        for (const glm::vec2& p : o.footprint) verts.insert(verts.end(), {p.x, 0.0f, p.y});
        rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(o.footprint.size()), o.minY - below, o.maxY,
                             RC_NULL_AREA, chf);
    }
}

NavMeshPtr MakeDetourMesh(const rcConfig& cfg, const NavBakeSettings& s, RecastBuffers& b) {
    rcPolyMesh& pm = *b.poly;
    if (pm.npolys == 0) return nullptr;
    for (int i = 0; i < pm.npolys; ++i) pm.flags[i] = pm.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = pm.verts;
    p.vertCount = pm.nverts;
    p.polys = pm.polys;
    p.polyAreas = pm.areas;
    p.polyFlags = pm.flags;
    p.polyCount = pm.npolys;
    p.nvp = pm.nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    // Voxel tops sit one cell height above ground that lies on a cell
    // boundary (ground at y = 0 does); lower the mesh by that cell so agents
    // walk on the ground rather than above it.
    for (int i = 0; i < b.detail->nverts; ++i) b.detail->verts[i * 3 + 1] -= cfg.ch;
    rcVcopy(p.bmin, pm.bmin);
    rcVcopy(p.bmax, pm.bmax);
    p.bmin[1] -= cfg.ch;
    p.bmax[1] -= cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    Require(dtCreateNavMeshData(&p, &data, &size), "creating the Detour data (too many vertices?)");
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        throw DataError("navmesh bake: out of memory");
    }
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        throw DataError("navmesh bake failed while initialising the Detour mesh");
    }
    return mesh;
}

}  // namespace

NavMeshPtr BakeNavMesh(const NavBakeInput& in) {
    CheckSettings(in.settings);
    if (in.triangles.empty() || in.vertices.empty()) return nullptr;
    const rcConfig cfg = MakeConfig(in);
    rcContext ctx(false);
    RecastBuffers b;

    const int nverts = static_cast<int>(in.vertices.size());
    const int ntris = static_cast<int>(in.triangles.size() / 3);
    const float* verts = &in.vertices[0].x;
    b.solid = rcAllocHeightfield();
    Require(b.solid && rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
            "allocating the height field");
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, in.triangles.data(), ntris, areas.data());
    Require(rcRasterizeTriangles(&ctx, verts, nverts, in.triangles.data(), areas.data(), ntris, *b.solid,
                                 cfg.walkableClimb),
            "rasterising the ground");
    // No ledge filter: the erosion below already keeps an agent radius from
    // every drop higher than a climb, and the filter would take one more cell
    // off each rim on top of it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    Require(b.chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf),
            "building the compact height field");
    CutObstacles(ctx, in, *b.chf);
    Require(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf), "eroding by the agent radius");
    Require(rcBuildDistanceField(&ctx, *b.chf), "building the distance field");
    Require(rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea), "building regions");

    b.contours = rcAllocContourSet();
    Require(b.contours && rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours),
            "tracing contours");
    b.poly = rcAllocPolyMesh();
    Require(b.poly && rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly), "building polygons");
    b.detail = rcAllocPolyMeshDetail();
    Require(b.detail && rcBuildPolyMeshDetail(&ctx, *b.poly, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                              *b.detail),
            "building the detail mesh");
    return MakeDetourMesh(cfg, in.settings, b);
}

void AppendBox(NavBakeInput& input, const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size) {
    const int base = static_cast<int>(input.vertices.size());
    const glm::vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 local = centre + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        input.vertices.push_back(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
    }
    // Each face: its four corners (bit pattern of the corner index) and its local outward axis.
    struct Face {
        int c[4];
        glm::vec3 normal;
    };
    static constexpr Face kFaces[6] = {
        {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 4, 5, 1}, {0, -1, 0}}, {{1, 5, 7, 3}, {1, 0, 0}},
        {{0, 2, 6, 4}, {-1, 0, 0}}, {{4, 6, 7, 5}, {0, 0, 1}},  {{0, 1, 3, 2}, {0, 0, -1}},
    };
    for (const Face& f : kFaces) {
        // The outward axis in world space keeps its side even under negative scale.
        const glm::vec3 out = glm::vec3(toWorld * glm::vec4(f.normal, 0.0f));
        const int tri[2][3] = {{f.c[0], f.c[1], f.c[2]}, {f.c[0], f.c[2], f.c[3]}};
        for (const auto& t : tri) {
            const glm::vec3& a = input.vertices[static_cast<std::size_t>(base + t[0])];
            const glm::vec3& b = input.vertices[static_cast<std::size_t>(base + t[1])];
            const glm::vec3& c = input.vertices[static_cast<std::size_t>(base + t[2])];
            const bool flip = glm::dot(glm::cross(b - a, c - a), out) < 0.0f;
            input.triangles.insert(input.triangles.end(),
                                   {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
        }
    }
}

std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace platform
