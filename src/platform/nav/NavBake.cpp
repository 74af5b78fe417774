// The Recast pipeline of one navmesh tile, after the classic tiled sample:
// rasterise the ground within the tile's reach, filter what an agent cannot
// stand on, cut the obstacles out, erode by the agent radius, then layer regions ->
// contours -> polygons -> Detour data. Obstacles are cut before the erosion so
// agents keep their radius from obstacles as well as from edges.
#include "platform/nav/NavBake.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

#include "platform/base/Errors.h"
#include "platform/nav/NavHeap.h"

namespace platform {

// Detour allocates the mesh through its own allocator, so it has to go back through Detour rather
// than through delete.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Takes over the buffer and leaves the source with null and size 0, so the source's destructor
// frees nothing. The source keeps its tile coordinates.
NavTileData::NavTileData(NavTileData&& o) noexcept : tile_(o.tile_), data_(o.data_), size_(o.size_) {
    o.data_ = nullptr;
    o.size_ = 0;
}

NavTileData& NavTileData::operator=(NavTileData&& o) noexcept {
    // Without this test a self-move would free the buffer and then go on pointing at it.
    if (this != &o) {
        dtFree(data_);
        tile_ = o.tile_;
        data_ = o.data_;
        size_ = o.size_;
        o.data_ = nullptr;
        o.size_ = 0;
    }
    return *this;
}

// The buffer comes from dtCreateNavMeshData, so dtFree is the matching release. It accepts null,
// which is what an empty or moved-from tile holds.
NavTileData::~NavTileData() { dtFree(data_); }

// Passes ownership to the caller, who must either dtFree the buffer or give it to a mesh that
// will. Afterwards this object counts as empty but still knows its tile.
unsigned char* NavTileData::Release(int& size) {
    unsigned char* d = data_;
    size = size_;
    data_ = nullptr;
    size_ = 0;
    return d;
}

namespace {

// Polygons of the walkable area carry this flag; queries include it.
constexpr unsigned short kWalkableFlag = 1;
// A level larger than this many cells across asks for a coarser cell size.
constexpr int kMaxGridSide = 4096;
// Bits of a polygon reference left for the salt (32-bit references).
constexpr int kSaltBits = 10;

// Recast's memory while one tile bakes: bump allocations from chunks that are
// kept for the next tile, and frees that do nothing; the whole arena is
// reset when the tile is done. A level's first bake grows the chunks, so
// the tiles a change rebuilds later take nothing from the heap for Recast.
class BakeArena {
public:
    // The arena has no lock and Recast's allocator hooks are global, so tile bakes must run one
    // after another, not in parallel.
    static BakeArena& Shared() {
        static BakeArena* arena = new BakeArena();  // never torn down: one per process
        return *arena;
    }
    void* Alloc(std::size_t size) {
        // Rounds up to a multiple of 16, so that the next block starts aligned as well: 20 becomes
        // 32, and 32 stays 32.
        size = (size + 15) & ~std::size_t{15};
        // A request larger than a whole chunk gets a block of its own. Reset gives these blocks
        // back to the heap, so they are allocated anew in the next bake that needs them.
        if (size > kChunk) {
            big_.emplace_back(new unsigned char[size]);
            return big_.back().get();
        }
        // Moves on when the rest of the current chunk is too small, leaving that rest unused until
        // Reset. With 1,048,000 bytes used, a request for 1,024 would end at 1,049,024, past the
        // 1,048,576 of a chunk. The loop ends because an untouched chunk can hold whatever gets
        // past the test above.
        while (current_ < chunks_.size() && used_ + size > kChunk) {
            ++current_;
            used_ = 0;
        }
        if (current_ == chunks_.size()) {
            chunks_.emplace_back(new unsigned char[kChunk]);
            used_ = 0;
        }
        void* p = chunks_[current_].get() + used_;
        used_ += size;
        return p;
    }
    // Rewinds to the first chunk without freeing the chunks. Pointers handed out before are
    // overwritten by the next bake, so nothing may still use them.
    void Reset() {
        current_ = 0;
        used_ = 0;
        big_.clear();
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    std::vector<std::unique_ptr<unsigned char[]>> chunks_;
    std::vector<std::unique_ptr<unsigned char[]>> big_;
    std::size_t current_ = 0, used_ = 0;
};

// Puts Recast on the arena for one tile's bake (declared before any Recast buffer).
struct OnBakeArena {
    OnBakeArena() {
        // Lambdas without captures convert to the plain function pointers Recast takes. This is
        // why the arena is reached through Shared() rather than through a member.
        rcAllocSetCustom([](std::size_t size, rcAllocHint) { return BakeArena::Shared().Alloc(size); }, [](void*) {});
    }
    ~OnBakeArena() {
        // Null for both restores Recast's default malloc and free.
        rcAllocSetCustom(nullptr, nullptr);
        BakeArena::Shared().Reset();
    }
    OnBakeArena(const OnBakeArena&) = delete;
    OnBakeArena& operator=(const OnBakeArena&) = delete;
};

// Owns the intermediate results of one bake. The pointers start as null, which the Recast free
// functions accept, so a bake that returns or throws halfway can leave the cleanup to the
// destructor.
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

// Turns Recast's and Detour's boolean results into a DataError. The step reads as the end of a
// sentence: "navmesh bake failed while building regions".
void Require(bool ok, const char* step) {
    if (!ok) throw DataError(std::string("navmesh bake failed while ") + step);
}

void CheckSettings(const NavBakeSettings& s) {
    auto bad = [](const char* field, const char* rule) {
        throw DataError(std::string("NavMeshSettings: \"") + field + "\" must be " + rule);
    };
    // The float conditions are written as negated comparisons so that NaN, which compares false
    // with everything, is rejected too.
    if (!(s.cellSize > 0.0f)) bad("cellSize", "> 0");
    if (!(s.agentHeight > 0.0f)) bad("agentHeight", "> 0");
    if (!(s.agentRadius >= 0.0f)) bad("agentRadius", ">= 0");
    if (!(s.maxClimb >= 0.0f)) bad("maxClimb", ">= 0");
    if (!(s.maxSlope >= 0.0f && s.maxSlope < 90.0f)) bad("maxSlope", "between 0 and 90 degrees");
    if (!(s.tileSize >= 8 && s.tileSize <= 256)) bad("tileSize", "between 8 and 256 cells");
}

// A cell count for messages: "4097", "8e+10".
std::string Whole(double cells) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", std::floor(cells));
    return buf;
}

// Rounds up so that the eroded margin is not narrower than the agent: radius 0.6 with cells of
// 0.25 is 2.4 cells and becomes 3. The border is then 6 cells, enough for the erosion plus three
// spare ones.
int WalkableRadiusCells(const NavBakeSettings& s) { return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)); }
// Cells a tile reads beyond its own square.
int BorderCells(const NavBakeSettings& s) { return WalkableRadiusCells(s) + 3; }

// A box on the ground plane whose y members hold world z. It starts inverted, so the first Add
// sets both ends, and until then Empty() is true.
struct Bounds2 {
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    void Add(float x, float z) {
        min = glm::min(min, glm::vec2(x, z));
        max = glm::max(max, glm::vec2(x, z));
    }
    bool Empty() const { return min.x > max.x; }
};

Bounds2 GroundBounds(const NavBakeInput& in) {
    Bounds2 b;
    // Counts each vertex, including those that no triangle uses.
    for (const glm::vec3& v : in.vertices) b.Add(v.x, v.z);
    return b;
}

// The square of tile t, without and with its border, on the ground.
void TileSquare(const NavBakeSettings& s, NavTile t, float border, glm::vec2& min, glm::vec2& max) {
    const float w = NavTileWorldSize(s);
    // Tile indices may be negative. With 48 cells of 0.25 a tile is 12 units wide, so tile x = -1
    // with a border of 1.5 runs from -13.5 to 1.5.
    min = glm::vec2(static_cast<float>(t.x) * w - border, static_cast<float>(t.z) * w - border);
    max = glm::vec2(static_cast<float>(t.x + 1) * w + border, static_cast<float>(t.z + 1) * w + border);
}

bool Overlaps(const glm::vec2& amin, const glm::vec2& amax, const glm::vec2& bmin, const glm::vec2& bmax) {
    // The comparisons are inclusive, so boxes that merely share an edge overlap. An inverted box
    // does not overlap a finite one.
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y;
}

void ObstacleBounds(const NavObstacleVolume& o, glm::vec2& min, glm::vec2& max) {
    if (o.cylinder) {
        min = o.centre - glm::vec2(o.radius);
        max = o.centre + glm::vec2(o.radius);
        return;
    }
    // A polygon without corners keeps this inverted box, which callers can recognise by min being
    // greater than max.
    min = glm::vec2(std::numeric_limits<float>::max());
    max = glm::vec2(std::numeric_limits<float>::lowest());
    for (int i = 0; i < o.corners; ++i) {
        min = glm::min(min, o.footprint[static_cast<std::size_t>(i)]);
        max = glm::max(max, o.footprint[static_cast<std::size_t>(i)]);
    }
}

// Fills in everything but the vertical bounds, bmin[1] and bmax[1]. Those stay 0 until BakeNavTile
// knows the height range of the ground in reach.
rcConfig TileConfig(const NavBakeSettings& s, NavTile t) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellSize * 0.5f;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height rounds up and climb rounds down, so rounding never grants the agent more than its
    // settings do. With cells 0.125 high, an agent height of 1.8 is 14.4 cells and becomes 15,
    // while a climb of 0.4 is 3.2 cells and becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = WalkableRadiusCells(s);
    // 12 world units expressed in cells, so 48 at a cell size of 0.25. A cell size above 12 yields
    // 0, which turns Recast's splitting of long edges off.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 4;       // cells²: keeps small islands (a reachable patch is a patch)
    // Six is also the most vertices Detour accepts for a polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = BorderCells(s);
    // The grid covers the tile plus a border on both sides: 48 + 2 * 6 = 60 cells.
    cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    glm::vec2 min, max;
    TileSquare(s, t, static_cast<float>(cfg.borderSize) * cfg.cs, min, max);
    cfg.bmin[0] = min.x;
    cfg.bmin[2] = min.y;
    cfg.bmax[0] = max.x;
    cfg.bmax[2] = max.y;
    return cfg;
}

// Sets the cells inside each obstacle to the null area, so that the erosion that follows treats
// them like missing ground.
void CutObstacles(rcContext& ctx, const NavBakeInput& in, const glm::vec2& reachMin, const glm::vec2& reachMax,
                  rcCompactHeightfield& chf) {
    // Floors up to one agent height below an obstacle are blocked too: an
    // agent standing there would have its head inside it.
    const float below = in.settings.agentHeight;
    float verts[3 * NavObstacleVolume::kMaxCorners];
    for (const NavObstacleVolume& o : in.obstacles) {
        glm::vec2 omin, omax;
        ObstacleBounds(o, omin, omax);
        // The reach includes the border, so an obstacle standing in a neighbouring tile still
        // takes its margin out of this one.
        if (!Overlaps(omin, omax, reachMin, reachMax)) continue;
        if (o.cylinder) {
            const float pos[3] = {o.centre.x, o.minY - below, o.centre.y};
            // The base is lowered, so the height has to grow by the same amount to keep the top at
            // maxY. For heights 1 to 3 and an agent of 2, the cylinder starts at -1 and is 4 high.
            rcMarkCylinderArea(&ctx, pos, o.radius, (o.maxY - o.minY) + below, RC_NULL_AREA, chf);
            continue;
        }
        if (o.corners < 3 || o.corners > NavObstacleVolume::kMaxCorners) continue;
        for (std::size_t i = 0; i < static_cast<std::size_t>(o.corners); ++i) {
            verts[3 * i] = o.footprint[i].x;
            // Recast reads only x and z of these corners. The vertical range comes from the two
            // height arguments of the call.
            verts[3 * i + 1] = 0.0f;
            verts[3 * i + 2] = o.footprint[i].y;
        }
        rcMarkConvexPolyArea(&ctx, verts, o.corners, o.minY - below, o.maxY, RC_NULL_AREA, chf);
    }
}

// Packs the polygon and detail meshes into one Detour buffer. It changes both meshes in place on
// the way, so it must run once per bake and last.
NavTileData MakeTileData(const rcConfig& cfg, const NavBakeSettings& s, NavTile tile, RecastBuffers& b) {
    rcPolyMesh& pm = *b.poly;
    // Detour refuses to build a tile without polygons, so this case becomes an empty tile rather
    // than an error.
    if (pm.npolys == 0) return NavTileData(tile, nullptr, 0);
    // Recast leaves the flags at 0, and a polygon without a flag is passed over by queries that
    // filter on flags.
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
    p.tileX = tile.x;
    // Detour's tile y is the second ground axis, which is world z here.
    p.tileY = tile.z;
    p.tileLayer = 0;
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
    // The buffer is allocated by Detour and not from the bake arena, so it outlives the arena's
    // reset.
    Require(dtCreateNavMeshData(&p, &data, &size), "creating the Detour data (too many vertices?)");
    return NavTileData(tile, data, size);
}

// Lists a tile's bake fills, kept from tile to tile.
struct TileBakeLists {
    std::vector<int> tris;             // three vertex indices per triangle in reach
    std::vector<unsigned char> areas;  // one per triangle in reach
};

// Shared by successive bakes so that their capacity is reused. Each bake overwrites the contents.
TileBakeLists& TileLists() {
    static TileBakeLists lists;
    return lists;
}

// The smallest number of bits whose power of two holds the capacity: 1 tile needs 0 bits, 5 tiles
// need 3, and 8 tiles need 3 as well.
int TileBits(int tileCapacity) {
    int bits = 0;
    while ((1 << bits) < tileCapacity) ++bits;
    return bits;
}

}  // namespace

// Makes room ahead of time so that later bakes with up to this many ground triangles do not grow
// the lists.
void ReserveTileBakes(std::size_t triangles) {
    TileLists().tris.reserve(3 * triangles);
    TileLists().areas.reserve(triangles);
}

float NavTileWorldSize(const NavBakeSettings& s) { return static_cast<float>(s.tileSize) * s.cellSize; }

// Throws DataError on bad settings or on ground with too many cells. BakeNavTile does not repeat
// these checks, so run this first. Input without vertices passes once its settings are valid.
void CheckNavBakeInput(const NavBakeInput& in) {
    CheckSettings(in.settings);
    if (in.vertices.empty()) return;
    const Bounds2 b = GroundBounds(in);
    // Counted in double before anything turns them into ints: a tiny cell
    // size or a huge ground would overflow the int and the allocations.
    const double cs = in.settings.cellSize;
    const double across = (static_cast<double>(b.max.x) - b.min.x) / cs + 0.5;
    const double along = (static_cast<double>(b.max.y) - b.min.y) / cs + 0.5;
    // Ground 1000 units across passes with cells of 0.25, at about 4000 cells, but is refused with
    // cells of 0.2, at about 5000.
    if (!(across <= kMaxGridSide && along <= kMaxGridSide))
        throw DataError("navmesh bake: the walkable area is " + Whole(across) + " x " + Whole(along) +
                        " cells (at most " + std::to_string(kMaxGridSide) + "); raise NavMeshSettings \"cellSize\"");
}

// Appends the tiles whose bake can see the box, without clearing the list or removing duplicates.
// The box is widened by the border because a tile also reads that far into its neighbours.
void NavTilesTouching(const NavBakeSettings& s, const glm::vec2& min, const glm::vec2& max, std::vector<NavTile>& out) {
    const float w = NavTileWorldSize(s);
    const float reach = static_cast<float>(BorderCells(s)) * s.cellSize;
    // Uses floor because a plain cast rounds towards zero and would put -0.5 into tile 0 instead
    // of -1. With tiles of 12 and a reach of 1.5, a box from x = 11 to 11.5 gives 9.5 / 12 and 13
    // / 12, hence tiles 0 and 1.
    const int x0 = static_cast<int>(std::floor((min.x - reach) / w)), x1 = static_cast<int>(std::floor((max.x + reach) / w));
    const int z0 = static_cast<int>(std::floor((min.y - reach) / w)), z1 = static_cast<int>(std::floor((max.y + reach) / w));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) out.push_back({x, z});
}

std::vector<NavTile> NavTilesOf(const NavBakeInput& in) {
    std::vector<NavTile> tiles;
    NavTilesOf(in, tiles);
    return tiles;
}

void NavTilesOf(const NavBakeInput& in, std::vector<NavTile>& tiles) {
    // Unlike NavTilesTouching, this replaces what the list held.
    tiles.clear();
    if (in.triangles.empty() || in.vertices.empty()) return;
    const Bounds2 b = GroundBounds(in);
    // Only the tiles whose own square holds ground: the border is read, not baked.
    const float w = NavTileWorldSize(in.settings);
    // Takes the whole rectangle around the ground, so tiles over gaps are listed too and simply
    // bake empty. Ground ending exactly on a tile edge also lists the tile beyond: 12 / 12 gives
    // index 1.
    const int x0 = static_cast<int>(std::floor(b.min.x / w)), x1 = static_cast<int>(std::floor(b.max.x / w));
    const int z0 = static_cast<int>(std::floor(b.min.y / w)), z1 = static_cast<int>(std::floor(b.max.y / w));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) tiles.push_back({x, z});
}

// Expects settings that passed CheckNavBakeInput and triangle indices that lie within the vertex
// list. Returns an empty tile when nothing walkable remains, and throws DataError when a Recast or
// Detour step fails.
NavTileData BakeNavTile(const NavBakeInput& in, NavTile tile) {
    rcConfig cfg = TileConfig(in.settings, tile);
    const glm::vec2 reachMin(cfg.bmin[0], cfg.bmin[2]), reachMax(cfg.bmax[0], cfg.bmax[2]);

    // The ground triangles within the tile's reach, and their height range.
    std::vector<int>& tris = TileLists().tris;
    std::vector<unsigned char>& areas = TileLists().areas;
    // Reserves for the whole ground, so the inserts below do not reallocate however many triangles
    // are in reach.
    ReserveTileBakes(in.triangles.size() / 3);
    tris.clear();
    float minY = std::numeric_limits<float>::max(), maxY = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i + 2 < in.triangles.size(); i += 3) {
        const glm::vec3& a = in.vertices[static_cast<std::size_t>(in.triangles[i])];
        const glm::vec3& b = in.vertices[static_cast<std::size_t>(in.triangles[i + 1])];
        const glm::vec3& c = in.vertices[static_cast<std::size_t>(in.triangles[i + 2])];
        const glm::vec2 tmin(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}));
        const glm::vec2 tmax(std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}));
        if (!Overlaps(tmin, tmax, reachMin, reachMax)) continue;
        // Keeps the indices into the full vertex list, which is why the complete vertex array goes
        // to Recast below.
        tris.insert(tris.end(), {in.triangles[i], in.triangles[i + 1], in.triangles[i + 2]});
        minY = std::min({minY, a.y, b.y, c.y});
        maxY = std::max({maxY, a.y, b.y, c.y});
    }
    if (tris.empty()) return NavTileData(tile, nullptr, 0);
    cfg.bmin[1] = minY;
    // On flat ground minY equals maxY. The agent height on top gives the height field a vertical
    // extent above zero.
    cfg.bmax[1] = maxY + in.settings.agentHeight;

    UseNavHeap();
    // Must stand before the buffers. Locals are destroyed in reverse order, so the buffers are
    // freed while the arena's empty free function is still installed. The other way round, the
    // default free would receive pointers into the arena.
    OnBakeArena arena;
    rcContext ctx(false);
    RecastBuffers b;
    const int nverts = static_cast<int>(in.vertices.size());
    const int ntris = static_cast<int>(tris.size() / 3);
    // Reads the vertices as one float array, which relies on glm::vec3 being three packed floats.
    const float* verts = &in.vertices[0].x;
    b.solid = rcAllocHeightfield();
    Require(b.solid && rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch),
            "allocating the height field");
    // Recast marks only the triangles that face up within the slope limit and leaves the others as
    // they are, so they must start as null. Those are still rasterised, as surfaces that block but
    // cannot be walked on.
    areas.assign(static_cast<std::size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), ntris, areas.data());
    Require(rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), ntris, *b.solid, cfg.walkableClimb),
            "rasterising the ground");
    // No ledge filter: the erosion below already keeps an agent radius from
    // every drop higher than a climb, and the filter would take one more cell
    // off each rim on top of it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    // Comes after the low-hanging filter, which can make spans walkable again. Those without
    // headroom for the agent are taken out here.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.chf = rcAllocCompactHeightfield();
    Require(b.chf && rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf),
            "building the compact height field");
    CutObstacles(ctx, in, reachMin, reachMax, *b.chf);
    Require(rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf), "eroding by the agent radius");
    // Layer partitioning: about twice as fast as the watershed on tiles this
    // size, without the monotone partition's long slivers.
    Require(rcBuildLayerRegions(&ctx, *b.chf, cfg.borderSize, cfg.minRegionArea), "building regions");

    b.contours = rcAllocContourSet();
    Require(b.contours && rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours),
            "tracing contours");
    // No contours means that slope, headroom, obstacles or erosion left nothing to walk on, which
    // is a valid result.
    if (b.contours->nconts == 0) return NavTileData(tile, nullptr, 0);
    b.poly = rcAllocPolyMesh();
    Require(b.poly && rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly), "building polygons");
    b.detail = rcAllocPolyMeshDetail();
    Require(b.detail && rcBuildPolyMeshDetail(&ctx, *b.poly, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                                              *b.detail),
            "building the detail mesh");
    return MakeTileData(cfg, in.settings, tile, b);
}

// Splits a 32-bit polygon reference into salt, tile and polygon bits. A capacity of 100 takes 7
// bits for 128 tiles, leaving 32 - 10 - 7 = 15 bits, or 32768 polygons per tile. More tiles
// therefore mean fewer polygons in each.
NavMeshPtr CreateNavMesh(const NavBakeSettings& s, int tileCapacity) {
    const int tileBits = TileBits(std::max(tileCapacity, 1));
    // At most 16 tile bits, so that at least 6 bits, or 64 polygons, remain for each tile.
    if (tileBits > 32 - kSaltBits - 6)
        throw DataError("navmesh bake: the level needs " + std::to_string(tileCapacity) +
                        " tiles (too many); raise NavMeshSettings \"tileSize\" or \"cellSize\"");
    UseNavHeap();
    dtNavMeshParams params{};
    // The origin has to be zero, because tile indices are computed elsewhere as the world position
    // divided by the tile size.
    params.orig[0] = params.orig[1] = params.orig[2] = 0.0f;
    params.tileWidth = params.tileHeight = NavTileWorldSize(s);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (32 - kSaltBits - tileBits);
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) throw DataError("navmesh bake: out of memory");
    if (dtStatusFailed(mesh->init(&params))) throw DataError("navmesh bake failed while initialising the Detour mesh");
    return mesh;
}

// Replaces whatever the mesh holds at that tile. The old tile is removed first, so an empty one
// clears its square, and when this throws the square is left without a tile.
void PlaceNavTile(dtNavMesh& mesh, NavTileData tile) {
    const NavTile t = tile.Tile();
    if (dtTileRef old = mesh.getTileRefAt(t.x, t.z, 0)) mesh.removeTile(old, nullptr, nullptr);
    if (tile.Empty()) return;
    const int maxPolys = mesh.getParams()->maxPolys;
    int size = 0;
    unsigned char* data = tile.Release(size);
    // The buffer begins with its dtMeshHeader. After Release no destructor guards it, so both
    // failure paths here must free it themselves.
    if (reinterpret_cast<const dtMeshHeader*>(data)->polyCount > maxPolys) {
        dtFree(data);
        throw DataError("navmesh bake: a tile has more polygons than the mesh can address; lower NavMeshSettings "
                        "\"tileSize\"");
    }
    // With DT_TILE_FREE_DATA the mesh owns the buffer once the call succeeds, and frees it when
    // the tile is removed.
    if (dtStatusFailed(mesh.addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        throw DataError("navmesh bake: no room for another tile in the Detour mesh");
    }
}

namespace {

using TriangleKey = std::array<float, 9>;
// An obstacle as numbers: shape, centre, radius, heights, corner count, then
// the corners (unused ones 0), so that equal obstacles have equal keys.
using ObstacleKey = std::array<float, 7 + 2 * NavObstacleVolume::kMaxCorners>;

// Keys hold coordinates rather than indices, so renumbered vertices do not count as a change. The
// corner order does matter: the same triangle starting from another corner gives another key.
void TriangleKeys(const NavBakeInput& in, std::vector<TriangleKey>& keys) {
    keys.clear();
    for (std::size_t i = 0; i + 2 < in.triangles.size(); i += 3) {
        TriangleKey k;
        for (int c = 0; c < 3; ++c) {
            const glm::vec3& v = in.vertices[static_cast<std::size_t>(in.triangles[i + static_cast<std::size_t>(c)])];
            k[static_cast<std::size_t>(3 * c)] = v.x;
            k[static_cast<std::size_t>(3 * c + 1)] = v.y;
            k[static_cast<std::size_t>(3 * c + 2)] = v.z;
        }
        keys.push_back(k);
    }
}

void ObstacleKeys(const NavBakeInput& in, std::vector<ObstacleKey>& keys) {
    keys.clear();
    for (const NavObstacleVolume& o : in.obstacles) {
        ObstacleKey k{};
        k[0] = o.cylinder ? 1.0f : 0.0f;
        k[1] = o.centre.x;
        k[2] = o.centre.y;
        k[3] = o.radius;
        k[4] = o.minY;
        k[5] = o.maxY;
        // The clamped count goes into the key as well, so code that reads the key back can loop
        // over it without leaving the array. Four corners fill k[7] to k[14].
        const int n = std::clamp(o.corners, 0, NavObstacleVolume::kMaxCorners);
        k[6] = static_cast<float>(n);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
            k[7 + 2 * i] = o.footprint[i].x;
            k[8 + 2 * i] = o.footprint[i].y;
        }
        keys.push_back(k);
    }
}

// The keys in one list and not in the other, into `diff`.
template <class T>
void Differences(std::vector<T>& a, std::vector<T>& b, std::vector<T>& diff) {
    // The set difference needs sorted ranges, so both inputs are reordered in place. Duplicates
    // are counted: a key present twice before and once after appears once in the result.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    diff.clear();
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(diff));
}

}  // namespace

// Working lists that keep their capacity from one comparison to the next.
struct NavChangeScratch::Lists {
    std::vector<TriangleKey> trianglesBefore, trianglesAfter, triangleDiff;
    std::vector<ObstacleKey> obstaclesBefore, obstaclesAfter, obstacleDiff;
    std::vector<NavTile> tiles;
};

NavChangeScratch::NavChangeScratch() : lists_(std::make_unique<Lists>()) {}
NavChangeScratch::~NavChangeScratch() = default;

void NavChangeScratch::Reserve(std::size_t triangles, std::size_t obstacles, std::size_t tiles) {
    Lists& l = *lists_;
    for (auto* v : {&l.trianglesBefore, &l.trianglesAfter}) v->reserve(triangles);
    // Twice the count covers the worst case, in which the two inputs have nothing in common.
    l.triangleDiff.reserve(2 * triangles);
    for (auto* v : {&l.obstaclesBefore, &l.obstaclesAfter}) v->reserve(obstacles);
    l.obstacleDiff.reserve(2 * obstacles);
    l.tiles.reserve(tiles);
}

void NavTilesChanged(const NavBakeInput& before, const NavBakeInput& after, std::vector<NavTile>& out) {
    // Convenience form that allocates its lists for this one call. Repeated callers can pass a
    // scratch of their own.
    NavChangeScratch scratch;
    NavTilesChanged(before, after, out, scratch);
}

void NavTilesChanged(const NavBakeInput& before, const NavBakeInput& after, std::vector<NavTile>& out,
                     NavChangeScratch& scratch) {
    // Tiles are computed with the settings of `after`, and the settings themselves are not
    // compared. Both inputs should share them for the result to be meaningful.
    const NavBakeSettings& s = after.settings;
    NavChangeScratch::Lists& l = *scratch.lists_;
    std::vector<NavTile>& tiles = l.tiles;
    tiles.clear();
    TriangleKeys(before, l.trianglesBefore);
    TriangleKeys(after, l.trianglesAfter);
    Differences(l.trianglesBefore, l.trianglesAfter, l.triangleDiff);
    // A moved triangle is in the list twice, at its old and its new place, so the tiles it left
    // are rebuilt along with those it entered.
    for (const TriangleKey& k : l.triangleDiff) {
        // Elements 0, 3 and 6 of the key are the x values of the corners, and 2, 5 and 8 the z
        // values.
        const glm::vec2 min(std::min({k[0], k[3], k[6]}), std::min({k[2], k[5], k[8]}));
        const glm::vec2 max(std::max({k[0], k[3], k[6]}), std::max({k[2], k[5], k[8]}));
        NavTilesTouching(s, min, max, tiles);
    }
    ObstacleKeys(before, l.obstaclesBefore);
    ObstacleKeys(after, l.obstaclesAfter);
    Differences(l.obstaclesBefore, l.obstaclesAfter, l.obstacleDiff);
    for (const ObstacleKey& k : l.obstacleDiff) {
        // Restores just the fields ObstacleBounds reads. The heights take part in the comparison
        // but not in the choice of tiles.
        NavObstacleVolume o;
        o.cylinder = k[0] != 0.0f;
        o.centre = {k[1], k[2]};
        o.radius = k[3];
        o.corners = static_cast<int>(k[6]);
        for (std::size_t i = 0; i < static_cast<std::size_t>(o.corners); ++i) o.footprint[i] = {k[7 + 2 * i], k[8 + 2 * i]};
        glm::vec2 min, max;
        ObstacleBounds(o, min, max);
        // Skips the inverted box of a polygon without corners.
        if (min.x <= max.x) NavTilesTouching(s, min, max, tiles);
    }
    // Neighbouring changes list the same tile repeatedly, and unique drops only adjacent
    // duplicates, hence the sort. The result is appended to `out`, whose earlier content stays.
    std::sort(tiles.begin(), tiles.end());
    tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
    out.insert(out.end(), tiles.begin(), tiles.end());
}

// Size of one tile's grid with its border: 48 cells and a border of 6 give 60 * 60 = 3600.
int NavTileCells(const NavBakeSettings& s) {
    const int side = s.tileSize + 2 * BorderCells(s);
    return side * side;
}

// Bakes the level from scratch. Returns null when there is no ground or when not one tile came out
// with polygons, so callers must test the result.
NavMeshPtr BakeNavMesh(const NavBakeInput& in, int tileCapacity) {
    CheckNavBakeInput(in);
    if (in.triangles.empty() || in.vertices.empty()) return nullptr;
    const std::vector<NavTile> tiles = NavTilesOf(in);
    // The requested capacity is raised to the number of tiles if it is too small. A larger one
    // leaves room for tiles placed later.
    NavMeshPtr mesh = CreateNavMesh(in.settings, std::max(tileCapacity, static_cast<int>(tiles.size())));
    bool any = false;
    for (const NavTile& t : tiles) {
        NavTileData data = BakeNavTile(in, t);
        // Has to be read before the move below, which leaves `data` empty.
        any = any || !data.Empty();
        PlaceNavTile(*mesh, std::move(data));
    }
    if (!any) return nullptr;
    return mesh;
}

std::array<glm::vec3, 8> BoxCorners(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size) {
    std::array<glm::vec3, 8> corners;
    const glm::vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z, so corner 5 is (+x,
        // -y, +z). The face table in AppendBox depends on this numbering.
        const glm::vec3 local = centre + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        corners[static_cast<std::size_t>(i)] = glm::vec3(toWorld * glm::vec4(local, 1.0f));
    }
    return corners;
}

// Adds 8 vertices and 12 triangles, wound so that their normals point out of the box. The bake
// needs this, since Recast takes only upward-facing triangles as walkable.
void AppendBox(NavBakeInput& input, const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size) {
    // The index of the first new vertex has to be taken before the corners are appended.
    const int base = static_cast<int>(input.vertices.size());
    for (const glm::vec3& c : BoxCorners(toWorld, centre, size)) input.vertices.push_back(c);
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
            // Compares the triangle's own normal with the outward axis and swaps two corners if
            // they disagree. For the top face of an unrotated box, corners 2, 3, 7 give a normal
            // pointing down, so the triangle is stored as 2, 7, 3.
            const bool flip = glm::dot(glm::cross(b - a, c - a), out) < 0.0f;
            input.triangles.insert(input.triangles.end(),
                                   {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
        }
    }
}

// Builds the hull as a lower and an upper chain over the sorted points, in counterclockwise order
// when y points up. Reorders `pts`, and `hull` needs room for count + 1 points because the first
// one is written again at the end.
int ConvexHull(glm::vec2* pts, int count, glm::vec2* hull) {
    std::sort(pts, pts + count, [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    const int n = static_cast<int>(std::unique(pts, pts + count) - pts);
    // Fewer than three distinct points enclose no area and are returned as they are. Points on one
    // line also end up as just two, so callers should check for at least 3.
    if (n < 3) {
        std::copy(pts, pts + n, hull);
        return n;
    }
    auto cross = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
        // Positive when o, a, b turn left. Both loops drop the middle point at 0 or below, which
        // also removes points in the middle of a straight edge.
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The limit t protects the finished lower chain from being popped. For the unit square the
    // lower chain is (0,0), (1,0), (1,1), so t is 4. The upper chain then adds (0,1) and (0,0).
    for (int i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f) --k;
        hull[k++] = pts[i - 1];
    }
    // Leaves out the repeated first point: the unit square ends with k = 5 and returns 4.
    return k - 1;
}

}  // namespace platform
