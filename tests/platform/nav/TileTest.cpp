// A change of the layout rebuilds the navmesh tiles it reaches, a few per
// frame, and swaps them in together: until then paths follow the old mesh,
// afterwards the mesh is exactly what a whole bake of the new layout makes.
#include <vector>

#include <gtest/gtest.h>

#include "NavScene.h"
#include "platform/nav/NavBake.h"

using platform::NavMeshObstacleShape;
using platform::NavPathStatus;
using testing_support::kFrame;
using testing_support::NavScene;

namespace {

// A 60 x 40 field with a hidden zone of new ground beside it, huts on it and
// a hidden wall across the field.
struct Field {
    NavScene s;
    platform::GameObject* zone = nullptr;
    platform::GameObject* wall = nullptr;

    explicit Field(bool zoneShown = false, bool wallShown = false) {
        s.Ground({0, 0, 0}, {60, 0, 40});
        zone = s.Ground({0, 0, 32}, {20, 0, 24});
        for (float x : {-5.0f, 4.0f}) {
            auto* hut = s.Obstacle(NavMeshObstacleShape::Box, {x, 1, 30}, {2, 2, 3});
            hut->GetTransform()->SetParent(zone->GetTransform(), true);
        }
        zone->SetActive(zoneShown);
        wall = s.Obstacle(NavMeshObstacleShape::Box, {10, 1, 0}, {2, 2, 30});
        wall->SetActive(wallShown);
        s.nav.Bake();
    }
    std::vector<glm::vec3> Path(const glm::vec3& from, const glm::vec3& to, NavPathStatus* status = nullptr) {
        std::vector<glm::vec3> corners;
        float missing = 0.0f;
        const NavPathStatus st = s.nav.FindPath(from, to, corners, missing);
        if (status) *status = st;
        return corners;
    }
    void StepUntilSwapped() {
        for (int i = 0; i < 600 && (i == 0 || s.nav.Rebuilding()); ++i) s.world.Step(kFrame);
        ASSERT_FALSE(s.nav.Rebuilding());
    }
};

const glm::vec3 kOnZone{0, 0, 38};
const glm::vec3 kWest{-20, 0, 0}, kEast{25, 0, 0};

}  // namespace

TEST(NavTiles, UnlockedGroundBecomesReachableWhenAllItsTilesAreSwappedIn) {
    Field f;
    f.s.nav.SetMaxTileBuildsPerFrame(1);
    NavPathStatus st;
    f.Path({0, 0, 0}, kOnZone, &st);
    EXPECT_EQ(st, NavPathStatus::Partial) << "the zone is not walkable while hidden";

    f.zone->SetActive(true);
    f.s.world.Step(kFrame);
    ASSERT_TRUE(f.s.nav.Rebuilding()) << "several tiles, one a frame";
    // A point in each row of the zone's tiles, its near edge first.
    const std::vector<glm::vec3> onZone = {{0, 0, 21}, {8, 0, 30}, {0, 0, 38}, {-8, 0, 43}};
    auto shown = [&] {
        int n = 0;
        glm::vec3 p;
        for (const glm::vec3& q : onZone) n += f.s.nav.SamplePosition(q, 0.1f, p) ? 1 : 0;
        return n;
    };
    int frames = 1;
    for (; f.s.nav.Rebuilding() && frames < 600; ++frames) {
        EXPECT_EQ(shown(), 0) << "no tile of the change shows before the swap (frame " << frames << ")";
        f.s.world.Step(kFrame);
    }
    EXPECT_EQ(static_cast<std::size_t>(frames), f.s.nav.TilesRebuilt()) << "one tile a frame, swapped with the last";
    EXPECT_EQ(shown(), 4);
    f.Path({0, 0, 0}, kOnZone, &st);
    EXPECT_EQ(st, NavPathStatus::Complete);
}

TEST(NavTiles, AChangeRebuildsOnlyTheTilesItReaches) {
    Field f;
    const std::size_t tilesOfLevel = platform::NavTilesOf([&] {
        platform::NavBakeInput in;
        platform::AppendBox(in, glm::mat4(1.0f), {0, 0, 0}, {60, 0, 40});
        return in;
    }()).size();
    auto* rock = f.s.Obstacle(NavMeshObstacleShape::Cylinder, {-20, 1, -10}, {1, 2, 1});
    f.StepUntilSwapped();
    EXPECT_GE(f.s.nav.TilesRebuilt(), 1u);
    EXPECT_LE(f.s.nav.TilesRebuilt(), 4u) << "a rock reaches at most the four tiles around a tile corner";
    EXPECT_LT(f.s.nav.TilesRebuilt(), tilesOfLevel);
    rock->SetActive(false);
    rock->SetActive(true);  // off and on within a frame: nothing changed
    const std::size_t before = f.s.nav.TilesRebuilt();
    f.s.world.Step(kFrame);
    EXPECT_EQ(f.s.nav.TilesRebuilt(), before);
    EXPECT_FALSE(f.s.nav.Rebuilding());
}

TEST(NavTiles, AgentsKeepTheirPathsUntilTheSwapThenPlanOnTheNewMesh) {
    Field f;
    f.s.nav.SetMaxTileBuildsPerFrame(1);
    auto* agent = f.s.Agent(kWest, 2.0f);
    agent->SetDestination(kEast);
    f.s.world.Step(kFrame);
    ASSERT_EQ(agent->Corners().size(), 2u) << "straight east while the wall is hidden";
    f.wall->SetActive(true);
    f.s.world.Step(kFrame);
    ASSERT_TRUE(f.s.nav.Rebuilding());
    while (f.s.nav.Rebuilding()) {
        EXPECT_FALSE(agent->PathPending());
        EXPECT_EQ(agent->Corners().size(), 2u) << "the old path, walked on";
        EXPECT_LT(agent->RemainingDistance(), 1.0e6f);
        f.s.world.Step(kFrame);
    }
    EXPECT_GT(agent->Corners().size(), 2u) << "around the wall once it is in the mesh";
    bool crossed = false;
    EXPECT_TRUE(f.s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 40.0f, [&] {
        const glm::vec3 p = agent->GetTransform()->Position();
        crossed = crossed || (std::abs(p.x - 10.0f) < 1.0f && std::abs(p.z) < 15.0f);
    }));
    EXPECT_FALSE(crossed);
    EXPECT_EQ(agent->GetTransform()->Position(), kEast);
}

// Changes that overlap a rebuild under way (the wall shown while the zone's
// tiles are being built, then the zone hidden again) end in the same mesh as
// a whole bake of the final layout: every query answers alike.
TEST(NavTiles, TheMeshAfterChangesIsTheMeshOfAWholeBake) {
    Field f;
    f.s.nav.SetMaxTileBuildsPerFrame(1);
    f.zone->SetActive(true);
    f.s.world.Step(kFrame);
    f.s.world.Step(kFrame);
    f.wall->SetActive(true);
    // Long enough that tiles of the zone's near edge are built with it, short
    // enough that its far tiles are not.
    for (int i = 0; i < 9; ++i) f.s.world.Step(kFrame);
    ASSERT_TRUE(f.s.nav.Rebuilding());
    f.zone->SetActive(false);
    f.StepUntilSwapped();

    Field whole(false, true);
    glm::vec3 p;
    EXPECT_FALSE(f.s.nav.SamplePosition({0, 0, 21}, 0.1f, p)) << "no tile keeps the zone it was built with";
    const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {
        {kWest, kEast}, {kWest, kOnZone}, {{0, 0, -15}, {0, 0, 43}}, {{28, 0, 18}, {-28, 0, -18}}, {kEast, {0, 0, 200}}};
    for (const auto& [from, to] : queries) {
        NavPathStatus a, b;
        EXPECT_EQ(f.Path(from, to, &a), whole.Path(from, to, &b)) << from.x << "," << from.z << " -> " << to.x << "," << to.z;
        EXPECT_EQ(a, b);
    }
}

// One scratch used for comparison after comparison answers as a fresh one:
// nothing of an earlier pair of layouts is left in it.
TEST(NavTiles, ChangedTilesAreTheSameWithTheScratchReused) {
    auto layout = [](bool zone, bool wall, bool rock) {
        platform::NavBakeInput in;
        platform::AppendBox(in, glm::mat4(1.0f), {0, 0, 0}, {60, 0, 40});
        if (zone) platform::AppendBox(in, glm::mat4(1.0f), {0, 0, 32}, {20, 0, 24});
        if (wall) {
            platform::NavObstacleVolume v;
            v.corners = 4;
            v.footprint = {glm::vec2(9, -15), glm::vec2(11, -15), glm::vec2(11, 15), glm::vec2(9, 15)};
            v.maxY = 2;
            in.obstacles.push_back(v);
        }
        if (rock) {
            platform::NavObstacleVolume v;
            v.cylinder = true;
            v.centre = {-20, -10};
            v.radius = 0.5f;
            v.maxY = 2;
            in.obstacles.push_back(v);
        }
        return in;
    };
    const platform::NavBakeInput plain = layout(false, false, false), walled = layout(false, true, true),
                                 zoned = layout(true, false, true), all = layout(true, true, false);
    const std::vector<std::pair<const platform::NavBakeInput*, const platform::NavBakeInput*>> pairs = {
        {&plain, &all}, {&walled, &zoned}, {&zoned, &plain}, {&all, &all}, {&plain, &walled}, {&all, &zoned}};
    platform::NavChangeScratch scratch;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        std::vector<platform::NavTile> fresh, reused;
        platform::NavTilesChanged(*pairs[i].first, *pairs[i].second, fresh);
        platform::NavTilesChanged(*pairs[i].first, *pairs[i].second, reused, scratch);
        EXPECT_EQ(reused, fresh) << "pair " << i;
        EXPECT_EQ(fresh.empty(), pairs[i].first == pairs[i].second) << "pair " << i;
    }
}
