#pragma once
// The level's navmesh and the service agents plan their paths with.
//
// Construct one per World after the World (it joins the world as a System and
// as the `Navigation` service) and destroy it before the World. It bakes the
// navmesh from the scene's NavMeshSurface and NavMeshObstacle objects when a
// scene has loaded, or when `Bake()` is called. Each frame (FrameUpdate, after
// every Update) it plans the paths asked for since the last frame and moves
// every enabled NavMeshAgent.
//
// Changes to the layout (a surface or obstacle turned on or off once a mesh
// exists) rebuild only the navmesh tiles they reach (NavBake.h), a few per
// frame so that no frame gets long: from the next frame on, at most
// `MaxTileBuildsPerFrame()` tiles a frame, each baked against the layout as it
// is then. The mesh keeps its old tiles until every tile of the change is
// built; then all of them are swapped in at once, between two frames, and the
// agents plan their paths again. Until then they walk their old paths. A
// change in the settings, or ground beyond the tiles the mesh has room for,
// re-bakes everything at once instead. A change works in lists the bake made
// room in, and the tiles' Detour data lives in recycled blocks (NavHeap.h), so
// the frames of a change take nothing from the heap.
//
// Reaching a destination: a destination counts as on the navmesh when the
// walkable area lies within `DestinationTolerance()` of it across the ground
// (the band an agent's radius keeps clear, plus half a cell) and within an
// agent's height above or below. A path to such a point that the agent can
// reach is Complete and ends exactly on the destination itself. Anything
// else is Partial: the path ends at the nearest point the agent can reach,
// and the distance still missing to the destination is kept.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/NavBake.h"
#include "platform/runtime/World.h"

namespace platform {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSettings;
class NavMeshSurface;

/// How far a planned path goes.
enum class NavPathStatus { Complete, Partial, Invalid };

class Navigation final : public System {
public:
    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// Bakes the navmesh from the active surfaces and obstacles of the world
    /// now, and has every agent with a destination plan again. Throws
    /// DataError for broken bake data (the previous mesh is dropped).
    void Bake();
    bool HasNavMesh() const;
    /// Settings of the last bake.
    const NavBakeSettings& Settings() const { return settings_; }
    /// World units: how far off the walkable area a destination may lie and still be reached.
    float DestinationTolerance() const { return tolerance_; }

    /// Plans a path from `start` to `destination`. `corners` receives the
    /// straight path from the start's place on the navmesh to its end (the
    /// destination itself when Complete); `missing` the distance from the end
    /// to the destination (0 when Complete). Invalid when there is no navmesh
    /// or the start is not near it (corners empty).
    NavPathStatus FindPath(const glm::vec3& start, const glm::vec3& destination, std::vector<glm::vec3>& corners,
                           float& missing);
    /// Nearest point of the walkable area within `maxDistance` (across the
    /// ground; an agent height up or down); false when there is none.
    bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh);

    /// Most paths planned per frame (default 64); 0 plans every request at
    /// once. Requests over the budget wait for the next frame, in the order the
    /// agents joined (their paths stay pending), so a whole wave sent off in
    /// one frame does not make that frame long.
    void SetMaxPathsPerFrame(int n) { maxPathsPerFrame_ = n; }
    /// A surface or obstacle changed; its tiles are rebuilt from the next frame once a mesh was baked.
    void MarkDirty() { dirty_ = true; }
    /// Most tiles baked per frame for a change (default: as many as come to
    /// about kCellsPerFrame cells of tile area, at least one); 0 bakes all at once.
    void SetMaxTileBuildsPerFrame(int n) { maxTilesPerFrame_ = n; }
    int MaxTileBuildsPerFrame() const;
    /// True while tiles of a change are being built (the swap has not happened yet).
    bool Rebuilding() const { return !todo_.empty() || !staged_.empty(); }
    /// Tiles baked for changes since the scene loaded (whole bakes not counted).
    std::size_t TilesRebuilt() const { return tilesRebuilt_; }
    /// Cells of tile area, border included, that one frame's tile builds come to at most.
    static constexpr int kCellsPerFrame = 4000;
    std::size_t AgentCount() const { return agents_.size(); }
    /// Wall-clock milliseconds the bake at the last scene load took, failed
    /// or not (0 before any load): what loading a level spends on its navmesh.
    double LoadBakeMillis() const { return loadBakeMillis_; }

    // --- System ----------------------------------------------------------
    void FrameUpdate(float dt) override;
    void SceneLoaded() override;
    void SceneUnloading() override;

private:
    friend class NavMeshAgent;
    struct Detour;

    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    /// Counts one planned path against this frame's budget; false when spent.
    bool TakePathBudget();
    /// The layout of the active surfaces and obstacles, into `in` (its storage kept).
    void GatherInput(NavBakeInput& in);
    /// Room in the lists a change works in for the scene's whole layout, so
    /// that the changes while it runs allocate nothing.
    void ReserveForChanges();
    /// Tiles needed for everything the scene's surfaces could ever cover (hidden ones too).
    int TileCapacityFor(const NavBakeInput& input) const;
    /// Queues the tiles a change of the layout reaches; false when only a whole bake will do.
    bool QueueChange(const NavBakeInput& input);
    /// Builds this frame's share of the queued tiles; swaps them in when all are built.
    void BuildQueuedTiles();
    void SwapInStagedTiles();
    void ReplanAll();
    /// The search bounds of the mesh's tiles; drops a mesh left without any.
    void UpdateBounds();
    /// After a failed re-bake: no mesh, nothing queued, every path planned anew.
    void DropMesh();

    World& world_;
    std::unique_ptr<Detour> detour_;
    NavBakeSettings settings_;
    float tolerance_ = 0.0f;
    std::vector<NavMeshAgent*> agents_;
    // The layout the mesh's tiles were baked from, and the one the tiles
    // being built follow (they differ while a change is under way).
    NavBakeInput meshInput_;
    NavBakeInput pendingInput_;
    NavBakeInput gathered_;  // the layout as it is now, swapped into the two above
    // Lists reused from change to change.
    NavChangeScratch changeScratch_;
    std::vector<NavTile> touched_, ground_;
    std::vector<NavMeshSettings*> settingsFound_;
    std::vector<NavMeshSurface*> surfacesFound_;
    std::vector<NavMeshObstacle*> obstaclesFound_;
    std::vector<NavTile> todo_;          // tiles still to build, in order
    std::vector<NavTileData> staged_;    // built, waiting for the swap
    int tileCapacity_ = 0;
    int maxTilesPerFrame_ = -1;          // -1: from kCellsPerFrame
    std::size_t tilesRebuilt_ = 0;
    int maxPathsPerFrame_ = 64;
    int pathsThisFrame_ = 0;
    bool dirty_ = false;
    bool baked_ = false;
    double loadBakeMillis_ = 0.0;
};

}  // namespace platform
