// Paths around obstacles, exact arrival, and destinations an agent cannot reach.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "NavScene.h"
#include "platform/base/Errors.h"

using platform::NavMeshObstacleShape;
using platform::NavPathStatus;
using testing_support::kFrame;
using testing_support::NavScene;

namespace {

struct ObstacleCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits,
    // without spaces.
    std::string name;
    NavMeshObstacleShape shape;
    glm::vec3 size;
    float yaw;
    // Inside the obstacle's own volume (without the agent's clearance).
    bool (*inside)(const glm::vec3& p);
};

// Half of the 2 x 8 footprint on each side of the centre. Height is ignored, and a point exactly
// on a face counts as outside.
bool InsideWall(const glm::vec3& p) { return std::abs(p.x) < 1.0f && std::abs(p.z) < 4.0f; }
// A cylinder's size is its diameter, so 4 gives a radius of 2.
bool InsidePillar(const glm::vec3& p) { return std::hypot(p.x, p.z) < 2.0f; }
bool InsideTurnedWall(const glm::vec3& p) {
    // A 2 x 8 wall turned 45°: local x along (1, -1)/√2, local z along (1, 1)/√2.
    const float lx = (p.x - p.z) / std::sqrt(2.0f), lz = (p.x + p.z) / std::sqrt(2.0f);
    // For example, (2, 0, 2) gives lx = 0 and lz = 4 / √2 = 2.83, which is inside; (2, 0, -2)
    // gives lx = 2.83, which is outside.
    return std::abs(lx) < 1.0f && std::abs(lz) < 4.0f;
}

class PathAroundObstacle : public testing::TestWithParam<ObstacleCase> {};

}  // namespace

TEST_P(PathAroundObstacle, CornersGoAroundItAndTheAgentNeverEntersIt) {
    const ObstacleCase& c = GetParam();
    NavScene s;
    s.Ground({0, 0, 0}, {30, 0, 30});
    s.Obstacle(c.shape, {0, 1, 0}, c.size, c.yaw);
    s.nav.Bake();
    auto* agent = s.Agent({-8, 0, 0});
    const glm::vec3 goal{8, 0, 0};
    agent->SetDestination(goal);
    // SetDestination only files the request; the path is planned in the next step.
    EXPECT_TRUE(agent->PathPending());
    s.world.Step(kFrame);
    ASSERT_FALSE(agent->PathPending());
    ASSERT_EQ(agent->PathStatus(), NavPathStatus::Complete);

    const auto corners = agent->Corners();
    // Three is the least for a detour: the start, one bend and the goal.
    ASSERT_GE(corners.size(), 3u) << "a straight line would cross the obstacle";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_FALSE(c.inside(corners[i])) << "corner " << i;
        if (i == 0) continue;
        // Checks 19 points at every twentieth of the leg. The two ends are left out because they
        // are checked as corners.
        for (int k = 1; k < 20; ++k) {  // the legs between corners stay clear too
            const glm::vec3 p = glm::mix(corners[i - 1], corners[i], k / 20.0f);
            EXPECT_FALSE(c.inside(p)) << "leg " << i << " at " << p.x << ", " << p.z;
        }
    }

    bool entered = false;
    // The walk is watched frame by frame as well, since clean corners alone do not show that the
    // agent keeps to the legs between them.
    const bool arrived = s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 10.0f,
                                     [&] { entered = entered || c.inside(agent->GetTransform()->Position()); });
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(entered);
    EXPECT_EQ(agent->GetTransform()->Position(), goal);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PathAroundObstacle,
    testing::Values(ObstacleCase{"Wall", NavMeshObstacleShape::Box, {2, 2, 8}, 0.0f, &InsideWall},
                    ObstacleCase{"TurnedWall", NavMeshObstacleShape::Box, {2, 2, 8}, 45.0f, &InsideTurnedWall},
                    ObstacleCase{"Pillar", NavMeshObstacleShape::Cylinder, {4, 2, 4}, 0.0f, &InsidePillar}),
    [](const testing::TestParamInfo<ObstacleCase>& p) { return p.param.name; });

namespace {
struct ArrivalCase {
    std::string name;
    glm::vec3 start, goal;
};
class ExactArrival : public testing::TestWithParam<ArrivalCase> {};
}  // namespace

TEST_P(ExactArrival, AgentStandsExactlyOnTheDestinationWithZeroRemaining) {
    const ArrivalCase& c = GetParam();
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    // The wall covers x from -2 to 2 and z from 4.5 to 5.5, so the straight lines of OddFractions
    // and BehindTheWall run into it, while the other cases have a free way.
    s.Obstacle(NavMeshObstacleShape::Box, {0, 1, 5}, {4, 2, 1});
    s.nav.Bake();
    auto* agent = s.Agent(c.start, 6.0f);
    agent->SetDestination(c.goal);
    // Infinity lets the first frame pass whatever distance it reports.
    float last = std::numeric_limits<float>::infinity();
    bool shrinking = true;
    const bool arrived = s.StepUntil([&] { return agent->RemainingDistance() == 0.0f; }, 10.0f, [&] {
        const float r = agent->RemainingDistance();
        // The small slack allows for rounding; a real increase, such as a re-plan that goes back,
        // still fails.
        shrinking = shrinking && r <= last + 1e-4f;
        last = r;
    });
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(shrinking) << "the remaining distance only goes down on the way";
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Complete);
    // Compared without a tolerance: the agent must end on the very coordinates it was given, not
    // on a nearby point of the mesh.
    EXPECT_EQ(agent->GetTransform()->Position(), c.goal);
    EXPECT_FALSE(agent->Corners().empty()) << "the finished path still has its end";
    s.StepFor(0.5f);
    EXPECT_EQ(agent->GetTransform()->Position(), c.goal) << "and it stays there";
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    EXPECT_EQ(agent->Velocity(), glm::vec3(0.0f));
}

// AboveTheGround asks for a height of 0.5 over ground at 0, and the agent must end at that height.
// WhereItStands has nothing to walk but must still finish as a complete path. JustOffTheEdge lies
// 0.1 from the ground's rim at x = 10.
INSTANTIATE_TEST_SUITE_P(
    Destinations, ExactArrival,
    testing::Values(ArrivalCase{"Straight", {-5, 0, -5}, {5, 0, -5}},
                    ArrivalCase{"OddFractions", {-3.3f, 0, -1.7f}, {4.1234567f, 0, 8.7654321f}},
                    ArrivalCase{"BehindTheWall", {0, 0, 0}, {0.25f, 0, 8.0f}},
                    ArrivalCase{"AboveTheGround", {-5, 0, 0}, {5, 0.5f, 1}},
                    ArrivalCase{"WhereItStands", {2, 0, 2}, {2, 0, 2}},
                    ArrivalCase{"JustOffTheEdge", {0, 0, 0}, {9.9f, 0, 0}}),
    [](const testing::TestParamInfo<ArrivalCase>& p) { return p.param.name; });

namespace {
struct UnreachableCase {
    std::string name;
    glm::vec3 goal;
};
class UnreachableDestination : public testing::TestWithParam<UnreachableCase> {};
}  // namespace

TEST_P(UnreachableDestination, AgentStopsAtTheNearestPointAndKeepsTheMissingDistance) {
    NavScene s;
    s.Ground({0, 0, 0}, {20, 0, 20});
    // The island begins at x = 27 and the main ground ends at x = 10, so a gap of 17 separates
    // them.
    s.Ground({30, 0, 0}, {6, 0, 6});  // an island nobody can walk to
    s.Obstacle(NavMeshObstacleShape::Box, {-5, 1, 0}, {4, 2, 4});
    s.nav.Bake();
    auto* agent = s.Agent({0, 0, 0}, 8.0f);
    const glm::vec3 goal = GetParam().goal;
    agent->SetDestination(goal);
    s.world.Step(kFrame);
    // The agent learns that the goal is out of reach when the path is planned, not when it gets
    // stuck.
    EXPECT_EQ(agent->PathStatus(), NavPathStatus::Partial);

    bool everZero = false;
    // Runs the full six seconds. At speed 8 that is time for 48 units, far more than any way on
    // this ground needs, so the agent has come to rest afterwards.
    s.StepUntil([] { return false; }, 6.0f, [&] { everZero = everZero || agent->RemainingDistance() == 0.0f; });
    EXPECT_FALSE(everZero);
    EXPECT_EQ(agent->Velocity(), glm::vec3(0.0f)) << "it came to rest";
    const glm::vec3 p = agent->GetTransform()->Position();
    // At rest the remaining distance is the straight line to the goal. For OffTheGround the agent
    // can get no further than z = 10, so at least 15 of the 25 stay.
    EXPECT_NEAR(agent->RemainingDistance(), glm::distance(p, goal), 1e-3f);
    EXPECT_GT(glm::distance(p, goal), 0.5f);
    EXPECT_LE(std::abs(p.x), 10.0f) << "it stays on its own ground";
}

// The goals fail for different reasons: the centre of an obstacle that reaches 2 to each side, a
// point with no ground under it, and a point on ground that no path connects.
INSTANTIATE_TEST_SUITE_P(Destinations, UnreachableDestination,
                         testing::Values(UnreachableCase{"InsideAnObstacle", {-5, 0, 0}},
                                         UnreachableCase{"OffTheGround", {0, 0, 25}},
                                         UnreachableCase{"OnAnIsland", {30, 0, 0}}),
                         [](const testing::TestParamInfo<UnreachableCase>& p) { return p.param.name; });
