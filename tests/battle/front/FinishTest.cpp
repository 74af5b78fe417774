// The finish sequence: the base camera at the highest priority when the last
// wave is cleared, the base blowing up, and Finished with the level's enemy
// count once, after the base's final pause.
#include <limits>

#include "battle/front/FrontFixture.h"

using namespace front_testing;

TEST_F(FrontFixture, LastClearanceTurnsTheCameraToTheBaseAndFinishesOnceWithTheLevelsEnemyCount) {
    Build();
    EXPECT_EQ(finish->EnemiesCount(), 0) << "read before the first frame";
    s.Frames(1);
    EXPECT_EQ(finish->EnemiesCount(), 5);
    WaitForSpawns(3);
    KillAllSpawned();
    Capture(capture1);
    WaitForSpawns(5);
    EXPECT_TRUE(finished.empty());
    EXPECT_NE(baseCamera->Priority, std::numeric_limits<std::int32_t>::max());
    KillAllSpawned();
    EXPECT_EQ(baseCamera->Priority, std::numeric_limits<std::int32_t>::max());
    s.Frames(1);
    EXPECT_EQ(rig.Choose(), baseCamera);
    s.Seconds(1.9f);
    EXPECT_TRUE(finished.empty()) << "not before the base's final pause";
    s.Seconds(2);  // 1 s + two gaps of at most 0.4 s + 1 s
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], 5);
    s.Seconds(5);
    EXPECT_EQ(finished.size(), 1u);
}
