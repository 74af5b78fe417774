#pragma once
// Engine-free navmesh bake: walkable triangles and carved obstacle volumes in,
// a tiled Detour navmesh out. Navigation gathers the input from the scene's
// marked objects; benchmarks and tools may call it directly.
//
// Tiles: the ground is cut into squares of `tileSize` cells on a grid that
// starts at the world origin. Each tile is baked on its own, reading the level
// a border of cells beyond its square (the agent radius plus three cells), so
// erosion and regions agree across the seams and a tile depends only on what
// lies within its reach. A change to the level therefore rebuilds just the
// tiles whose reach it touches (NavTilesTouching), and a whole bake is every
// tile of the ground.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;

namespace platform {

/// Agent and voxel settings of one bake.
struct NavBakeSettings {
    float agentRadius = 0.3f;  ///< world units, ≥ 0: clearance kept from edges and obstacles
    float agentHeight = 2.0f;  ///< world units, > 0: headroom an agent needs
    float maxClimb = 0.4f;     ///< world units, ≥ 0: highest step an agent walks up
    float maxSlope = 45.0f;    ///< degrees, 0..89: steepest walkable ground
    float cellSize = 0.25f;    ///< world units, > 0: voxel size across the ground (height is half of it)
    int tileSize = 48;         ///< cells, 8..256: side of one tile
    bool operator==(const NavBakeSettings&) const = default;
};

/// A volume cut out of the walkable area: floors under it (and within an
/// agent's height below it) are not walkable.
struct NavObstacleVolume {
    /// Corners a footprint holds at most: the outline of a box seen from above has six.
    static constexpr int kMaxCorners = 8;
    bool cylinder = false;
    /// box: convex outline on the ground (x, z), any winding, its first `corners` points
    /// (held in place so that a layout can be gathered again without allocating).
    std::array<glm::vec2, kMaxCorners> footprint{};
    int corners = 0;
    glm::vec2 centre{0.0f};            ///< cylinder: axis (x, z)
    float radius = 0.0f;               ///< cylinder: world units
    float minY = 0.0f, maxY = 0.0f;    ///< world units, bottom and top
};

struct NavBakeInput {
    std::vector<glm::vec3> vertices;  ///< world positions of the ground geometry
    std::vector<int> triangles;       ///< three vertex indices per triangle
    std::vector<NavObstacleVolume> obstacles;
    NavBakeSettings settings;
    /// Empties the layout, keeping the lists' storage.
    void Clear() {
        vertices.clear();
        triangles.clear();
        obstacles.clear();
        settings = {};
    }
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// One tile of the grid: its column (x) and row (z).
struct NavTile {
    int x = 0, z = 0;
    bool operator==(const NavTile&) const = default;
    bool operator<(const NavTile& o) const { return z != o.z ? z < o.z : x < o.x; }
};

/// A tile's baked Detour data (owned), or none when nothing in it is walkable.
class NavTileData {
public:
    NavTileData() = default;
    NavTileData(NavTile tile, unsigned char* data, int size) : tile_(tile), data_(data), size_(size) {}
    NavTileData(NavTileData&& o) noexcept;
    NavTileData& operator=(NavTileData&& o) noexcept;
    ~NavTileData();

    NavTile Tile() const { return tile_; }
    bool Empty() const { return data_ == nullptr; }
    /// Hands the data over (to a navmesh that frees it).
    unsigned char* Release(int& size);

private:
    NavTile tile_;
    unsigned char* data_ = nullptr;
    int size_ = 0;
};

/// World units: side of one tile.
float NavTileWorldSize(const NavBakeSettings& s);
/// Throws DataError for settings out of range or a level too large for the
/// cell size; nothing is allocated before.
void CheckNavBakeInput(const NavBakeInput& input);
/// The tiles whose contents depend on anything within [min, max] on the
/// ground (x, z), row by row; appended to `out`.
void NavTilesTouching(const NavBakeSettings& s, const glm::vec2& min, const glm::vec2& max, std::vector<NavTile>& out);
/// The tiles the input's ground reaches, row by row.
std::vector<NavTile> NavTilesOf(const NavBakeInput& input);
/// As above into `out` (cleared first), keeping its storage.
void NavTilesOf(const NavBakeInput& input, std::vector<NavTile>& out);
/// Bakes one tile (checked input, see CheckNavBakeInput). Throws DataError
/// when a bake step fails.
NavTileData BakeNavTile(const NavBakeInput& input, NavTile tile);
/// Room in the lists tile bakes share for layouts of up to `triangles` ground
/// triangles, so that baking a tile of one allocates nothing for them.
void ReserveTileBakes(std::size_t triangles);
/// An empty tiled navmesh with room for `tileCapacity` tiles.
NavMeshPtr CreateNavMesh(const NavBakeSettings& s, int tileCapacity);
/// Puts a baked tile into `mesh`, replacing the tile there (an empty one just
/// removes it). Throws DataError when the mesh has no room.
void PlaceNavTile(dtNavMesh& mesh, NavTileData tile);

/// The lists NavTilesChanged compares two layouts in, kept from call to call:
/// once they have room for a level's layouts (Reserve), a comparison takes
/// nothing from the heap.
class NavChangeScratch {
public:
    NavChangeScratch();
    ~NavChangeScratch();
    NavChangeScratch(const NavChangeScratch&) = delete;
    NavChangeScratch& operator=(const NavChangeScratch&) = delete;
    /// Room for layouts of up to `triangles` ground triangles and `obstacles`
    /// obstacles whose differences reach up to `tiles` tiles (counted once per triangle or obstacle).
    void Reserve(std::size_t triangles, std::size_t obstacles, std::size_t tiles);

private:
    friend void NavTilesChanged(const NavBakeInput&, const NavBakeInput&, std::vector<NavTile>&, NavChangeScratch&);
    struct Lists;
    std::unique_ptr<Lists> lists_;
};

/// The tiles that differ between two layouts: those whose reach holds a
/// ground triangle or an obstacle that is in one layout and not in the other;
/// appended to `out`, row by row, each once.
void NavTilesChanged(const NavBakeInput& before, const NavBakeInput& after, std::vector<NavTile>& out);
/// As above, working in `scratch`.
void NavTilesChanged(const NavBakeInput& before, const NavBakeInput& after, std::vector<NavTile>& out,
                     NavChangeScratch& scratch);
/// Cells a tile's bake works on, its border included.
int NavTileCells(const NavBakeSettings& s);

/// Bakes a whole navmesh, with room for at least `tileCapacity` tiles (more
/// when the ground needs them). Returns null when there is no ground at all.
/// Throws DataError for settings out of range, a level too large for the cell
/// size, or a bake step that fails.
NavMeshPtr BakeNavMesh(const NavBakeInput& input, int tileCapacity = 0);

/// Twelve triangles of an oriented box, faces wound so their normals point
/// outwards (Recast finds walkable faces by their normal).
void AppendBox(NavBakeInput& input, const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size);
/// The eight corners of that box in world space, corner i at -/+ half size
/// along x, y, z by its bits 0, 1, 2 (the vertices AppendBox adds).
std::array<glm::vec3, 8> BoxCorners(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size);

/// Convex outline (x, z) of `count` points, counter-clockwise: the points are
/// sorted in place and the outline written to `hull`, which has room for
/// 2 * count points. Returns the outline's length.
int ConvexHull(glm::vec2* points, int count, glm::vec2* hull);

}  // namespace platform
