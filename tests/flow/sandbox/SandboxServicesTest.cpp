// Services the application installs for the game: the analytics SDK writing
// next to the settings store, and the collision layers of the project.
#include "SandboxFixture.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/physics/PhysicsWorld.h"

namespace sandbox_tests {
namespace {

TEST_F(SandboxTest, AnalyticsReportsGoToTheDataFolderWithSceneAndTime) {
    StartGame();
    Step(30);
    auto* sdk = World().Get<platform::AnalyticsSdk>();
    ASSERT_NE(sdk, nullptr);
    sdk->LevelStart("1", true, "", "");
    const auto events = platform::ReadAnalyticsFile(dataDir_ / platform::JsonLinesAnalytics::kFileName);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].scene, "Sandbox");
    EXPECT_DOUBLE_EQ(events[0].time, World().GetTime().time);
    EXPECT_GT(events[0].time, 0.0);
}

TEST_F(SandboxTest, PhysicsKnowsTheProjectsCollisionLayers) {
    StartGame();
    auto* physics = World().Get<platform::PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    EXPECT_GE(physics->Layers().NameToLayer("EnemyBullet"), 1);
}

}  // namespace
}  // namespace sandbox_tests
