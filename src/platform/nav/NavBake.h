#pragma once
// Engine-free navmesh bake: walkable triangles and carved obstacle volumes in,
// a single-tile Detour navmesh out. Navigation gathers the input from the
// scene's marked objects; benchmarks and tools may call it directly.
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
};

/// A volume cut out of the walkable area: floors under it (and within an
/// agent's height below it) are not walkable.
struct NavObstacleVolume {
    bool cylinder = false;
    std::vector<glm::vec2> footprint;  ///< box: convex outline on the ground (x, z), any winding
    glm::vec2 centre{0.0f};            ///< cylinder: axis (x, z)
    float radius = 0.0f;               ///< cylinder: world units
    float minY = 0.0f, maxY = 0.0f;    ///< world units, bottom and top
};

struct NavBakeInput {
    std::vector<glm::vec3> vertices;  ///< world positions of the ground geometry
    std::vector<int> triangles;       ///< three vertex indices per triangle
    std::vector<NavObstacleVolume> obstacles;
    NavBakeSettings settings;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// Bakes a navmesh. Returns null when there is no ground at all. Throws
/// DataError for settings out of range, a level too large for the cell size,
/// or a bake step that fails.
NavMeshPtr BakeNavMesh(const NavBakeInput& input);

/// Twelve triangles of an oriented box, faces wound so their normals point
/// outwards (Recast finds walkable faces by their normal).
void AppendBox(NavBakeInput& input, const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size);

/// Convex outline (x, z) of a set of points, counter-clockwise.
std::vector<glm::vec2> ConvexHull(std::vector<glm::vec2> points);

}  // namespace platform
