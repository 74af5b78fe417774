// What an agent does besides following a path: speed, teleport, re-planning,
// and what it reports before and without a navmesh.
#include <cmath>

#include <gtest/gtest.h>

#include "NavScene.h"
#include "platform/base/Errors.h"
#include "platform/nav/NavMeshSettings.h"

using platform::NavMeshObstacleShape;
using platform::NavPathStatus;
using testing_support::kFrame;
using testing_support::NavScene;

TEST(NavMeshAgent, WalksAtItsSpeedOnceAccelerated) {
    NavScene s;
    s.Ground({0, 0, 0}, {40, 0, 10});
    s.nav.Bake();
    auto* agent = s.Agent({-15, 0, 0}, 4.0f);
    agent->acceleration = 0.0f;  // full speed at once
    agent->SetDestination({15, 0, 0});
    s.StepFor(1.0f);
    // One second at speed 4 leads from -15 to -11. The tolerance covers a frame more or less in
    // StepFor, which is worth 4 / 60 = 0.067.
    EXPECT_NEAR(agent->GetTransform()->Position().x, -11.0f, 0.1f);
    EXPECT_NEAR(glm::length(agent->Velocity()), 4.0f, 1e-3f);
    // A forward x above 0.99 means a heading within about 8 degrees of the +x direction.
    EXPECT_GT(agent->GetTransform()->Forward().x, 0.99f) << "it turned to face where it walks";
}

// Nothing is baked in this scene, so the request must end as Invalid instead of staying pending
// for good.
TEST(NavMeshAgent, IsPendingAndFarUntilPlannedAndInvalidWithoutANavmesh) {
    NavScene s;
    auto* agent = s.Agent({0, 0, 0});
    EXPECT_EQ(agent->RemainingDistance(), 0.0f) << "no destination, nothing to walk";
    agent->SetDestination({3, 0, 0});
    EXPECT_TRUE(agent->PathPending());
    // Infinity while the path is pending keeps a test for zero remaining distance from taking an
    // unplanned walk for a finished one.
    EXPECT_TRUE(std::isinf(agent->RemainingDistance()));
    s.StepFor(0.5f);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Invalid);
    EXPECT_TRUE(agent->Corners().empty());
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(0.0f));
}

TEST(NavMeshAgent, NewDestinationDuringAWalkIsPlannedFromWhereItIs) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.nav.Bake();
    auto* agent = s.Agent({0, 0, 0});
    agent->SetDestination({8, 0, 0});
    s.StepFor(0.5f);
    const float xMid = agent->GetTransform()->Position().x;
    // Makes sure that the second destination is set in the middle of a walk; otherwise the test
    // would prove nothing about re-planning.
    ASSERT_GT(xMid, 0.5f);
    // The x comes from the agent's own position, so the new path turns off at a right angle to the
    // old one.
    agent->SetDestination({xMid, 0, 8});
    ASSERT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 5.0f));
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(xMid, 0, 8));
}

TEST(NavMeshAgent, WarpTeleportsAndAKeptDestinationIsPlannedFromThere) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.nav.Bake();
    auto* agent = s.Agent({0, 0, 0});
    agent->SetDestination({5, 0, 5});
    s.StepFor(0.2f);
    EXPECT_TRUE(agent->Warp({-5, 0, -5}));
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(-5, 0, -5));
    // The ground ends at 10 on both axes, so there is no mesh near this point and the warp is
    // refused.
    EXPECT_FALSE(agent->Warp({50, 0, 50})) << "far off the navmesh";
    // Sets the starting point again after the refused warp. SetDestination is not called after it:
    // the walk below has to come from the destination given before the warps.
    agent->Warp({-5, 0, -5});
    ASSERT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 5.0f));
    EXPECT_EQ(agent->GetTransform()->Position(), glm::vec3(5, 0, 5));
}

TEST(NavMeshAgent, ObjectMovedByOtherCodeIsReplannedFromItsNewPlace) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    // The wall covers x from -1 to 1 and z from -6 to 6. The ground reaches z = 10 on both sides,
    // which leaves a way round each end.
    s.Obstacle(NavMeshObstacleShape::Box, {0, 1, 0}, {2, 2, 12});
    s.nav.Bake();
    auto* agent = s.Agent({-6, 0, 0});
    agent->SetDestination({-6, 0, 8});
    s.StepFor(0.2f);
    // The transform is set directly, without Warp, so the agent has to notice the jump by itself.
    // Start and goal were on the same side of the wall; now the wall lies between them, and
    // following the old path would lead through it.
    agent->GetTransform()->SetPosition({6, 0, 0});  // across the wall
    bool crossed = false;
    ASSERT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 10.0f, [&] {
        const glm::vec3 p = agent->GetTransform()->Position();
        // This is the wall's own footprint without the agent's clearance, so walking close along
        // its side does not count as crossing.
        crossed = crossed || (std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f);
    }));
    EXPECT_FALSE(crossed) << "it walked around the wall, not through it";
}

TEST(NavMeshAgent, StoppedAgentKeepsItsPathAndResumes) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.nav.Bake();
    auto* agent = s.Agent({0, 0, 0});
    agent->SetDestination({6, 0, 0});
    s.StepFor(0.3f);
    agent->SetIsStopped(true);
    // Taken before the next step, so the comparison below also rules out any sliding to a halt
    // after the stop.
    const glm::vec3 held = agent->GetTransform()->Position();
    s.StepFor(0.5f);
    EXPECT_EQ(agent->GetTransform()->Position(), held);
    // A distance above zero shows that stopping did not drop the path; the agent resumes without a
    // new SetDestination.
    EXPECT_GT(agent->RemainingDistance(), 0.0f);
    agent->SetIsStopped(false);
    EXPECT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 5.0f));
}

TEST(Navigation, ObstacleSwitchedOnAfterTheBakeIsWalkedAround) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    auto* wall = s.Obstacle(NavMeshObstacleShape::Box, {0, 1, 0}, {2, 2, 12});
    // Switched off before the bake, so the first mesh has no hole where the wall stands.
    wall->SetActive(false);
    s.nav.Bake();
    auto* agent = s.Agent({-6, 0, 0}, 3.0f);
    agent->SetDestination({6, 0, 0});
    s.world.Step(kFrame);
    // Two corners are just the start and the goal, that is, one straight leg.
    EXPECT_EQ(agent->Corners().size(), 2u) << "straight across while the wall is off";
    // The test does not call Bake again: navigation has to take up the change during the steps
    // that follow, before the agent, still near x = -6, reaches the wall at x = -1.
    wall->SetActive(true);  // a building revealed mid-walk
    bool crossed = false;
    ASSERT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 15.0f, [&] {
        const glm::vec3 p = agent->GetTransform()->Position();
        crossed = crossed || (std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f);
    }));
    EXPECT_FALSE(crossed);
}

// Soldiers standing at their positions when a building elsewhere is revealed
// must not look as if they had left them, not even for a frame.
TEST(Navigation, AgentThatArrivedStaysArrivedWhenTheMeshIsRebaked) {
    // The first goal has a fraction that must survive unrounded, and the second lies 0.5 above the
    // ground, so the agent's position there differs from the mesh below it.
    for (const glm::vec3 goal : {glm::vec3(4.1234567f, 0, 3.3f), glm::vec3(5, 0.5f, 1)}) {
        NavScene s;
        s.Ground({0, 0, 0}, {20, 0, 20});
        // The hut covers -7 to -5 on both axes, away from the start and from both goals.
        auto* hut = s.Obstacle(NavMeshObstacleShape::Box, {-6, 1, -6}, {2, 2, 2});
        hut->SetActive(false);
        s.nav.Bake();
        auto* agent = s.Agent({-3, 0, 0}, 6.0f);
        agent->SetDestination(goal);
        ASSERT_TRUE(s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 5.0f));
        hut->SetActive(true);
        bool left = false;
        // The condition never holds, so each frame of the half second is looked at. A single frame
        // with a pending path would show, since the remaining distance is then infinite.
        s.StepUntil([] { return false; }, 0.5f, [&] {
            left = left || agent->RemainingDistance() != 0.0f || agent->GetTransform()->Position() != goal;
        });
        EXPECT_FALSE(left) << "goal y " << goal.y;
        EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
    }
}

TEST(Navigation, BakesWhenTheSceneHasLoadedWithItsSettings) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    auto* settings = s.world.CreateObject("Settings")->AddComponent<platform::NavMeshSettings>();
    settings->settings.agentRadius = 1.0f;
    EXPECT_FALSE(s.nav.HasNavMesh());
    // Adding objects and settings bakes nothing; this notification does, and it takes the settings
    // from the component in the scene.
    s.world.NotifySceneLoaded();
    ASSERT_TRUE(s.nav.HasNavMesh());
    EXPECT_EQ(s.nav.Settings().agentRadius, 1.0f);
    glm::vec3 p;
    EXPECT_TRUE(s.nav.SamplePosition({0, 0, 0}, 0.1f, p));
    // The ground ends at x = 10 and a radius of 1 moves the mesh's edge to about 9. A search
    // reaching 0.1 from 9.5 gets no further than 9.4 and finds nothing.
    EXPECT_FALSE(s.nav.SamplePosition({9.5f, 0, 0}, 0.1f, p)) << "an agent radius of 1 keeps the rim clear";
}

TEST(Navigation, BrokenBakeDataIsADataErrorNamingWhatIsWrong) {
    {
        NavScene s;
        s.Ground({0, 0, 0}, {20, 0, 20});
        s.world.CreateObject("Settings")->AddComponent<platform::NavMeshSettings>()->settings.cellSize = 0.0f;
        try {
            s.nav.Bake();
            FAIL() << "expected a DataError";
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("cellSize"), std::string::npos) << e.what();
        }
        // A bake that throws must not leave a half-built mesh behind.
        EXPECT_FALSE(s.nav.HasNavMesh());
    }
    {
        NavScene s;
        s.Ground({0, 0, 0}, {20, 0, 20});
        auto* rock = s.Obstacle(NavMeshObstacleShape::Box, {0, 1, 0}, {1, 1, 1});
        // NavScene calls its obstacles "Obstacle"; a name of its own lets the test check that the
        // error says which object is wrong.
        rock->SetName("Rock");
        // The cast makes a shape value that the bake has to reject, as broken scene data could
        // hold one.
        rock->GetComponent<platform::NavMeshObstacle>()->shape = static_cast<NavMeshObstacleShape>(7);
        try {
            s.nav.Bake();
            FAIL() << "expected a DataError";
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("'Rock'"), std::string::npos) << e.what();
        }
        s.world.NotifySceneLoaded();  // logged, and the game goes on without a mesh
        EXPECT_FALSE(s.nav.HasNavMesh());
    }
}

// Grids too fine for the level, however far off, are refused before anything is allocated.
TEST(Navigation, AGridBeyondAnyIntegerSizeIsADataErrorNotACrash) {
    struct Case {
        float cellSize;
        glm::vec3 groundSize;
    };
    // The cases overflow in different ways. 20 / 1e-9 is 2e10 cells a side, too many for 32 bits;
    // 1e20 / 0.25 is 4e20, too many for 64 bits; and 3e38 / 0.25 is beyond the largest float and
    // becomes infinite.
    for (const Case& c : {Case{1.0e-9f, {20, 0, 20}}, Case{0.25f, {1.0e20f, 0, 20}}, Case{0.25f, {3.0e38f, 0, 3.0e38f}}}) {
        NavScene s;
        s.Ground({0, 0, 0}, c.groundSize);
        s.world.CreateObject("Settings")->AddComponent<platform::NavMeshSettings>()->settings.cellSize = c.cellSize;
        try {
            s.nav.Bake();
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "expected a DataError for cell size " << c.cellSize << ", ground " << c.groundSize.x;
        } catch (const platform::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("cellSize"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(s.nav.HasNavMesh());
    }
}

TEST(Navigation, PathRequestsOverTheFrameBudgetWaitForLaterFrames) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    s.nav.Bake();
    s.nav.SetMaxPathsPerFrame(2);
    std::vector<platform::NavMeshAgent*> agents;
    for (int i = 0; i < 5; ++i) agents.push_back(s.Agent({-5.0f + 2.0f * i, 0, -5}));
    // Each agent gets a goal straight ahead of it, so the five requests are all waiting when the
    // first step begins.
    for (auto* a : agents) a->SetDestination(a->GetTransform()->Position() + glm::vec3(0, 0, 10));
    auto pending = [&] {
        int n = 0;
        for (auto* a : agents) n += a->PathPending() ? 1 : 0;
        return n;
    };
    s.world.Step(kFrame);
    // With two paths planned a frame, the five requests go down to 3, then 1, then 0, which is why
    // two more steps follow.
    EXPECT_EQ(pending(), 3);
    EXPECT_TRUE(agents[4]->PathPending()) << "served in the order the agents joined";
    s.world.Step(kFrame);
    s.world.Step(kFrame);
    EXPECT_EQ(pending(), 0);
    // A request that had to wait is late but not lost: the agents served last must arrive as well.
    EXPECT_TRUE(s.StepUntil([&] {
        for (auto* a : agents)
            if (a->RemainingDistance() != 0.0f) return false;
        return true;
    }, 5.0f));
}
