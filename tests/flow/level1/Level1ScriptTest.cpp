// The first level through the command line: scripts/tutorial.json is the
// joystick of a first play-through (written by the Level1Tutorial test's
// pilot), played by `armybase --input-script` on a fresh data folder. It wins
// the level, and the next start of the game opens the second level without a
// start reported for the first.
//
// The script is played blind: when the level or the soldiers change, it may
// no longer win. Write it afresh with
//     LEVEL1_WRITE_SCRIPT=$PWD/tests/flow/level1/scripts/tutorial.json
//         build/tests/flow/level1/flow_level1_tests --gtest_filter='Level1Tutorial.*'
// (one command line), from the repository folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Level1Play.h"
#include "support/RunArmybase.h"
#include "support/TempFolder.h"

using level1_tests::Reported;
using testsupport::RunArmybase;

TEST(Level1Script, TheRecordedFirstPlayThroughWinsTheLevelAndTheNextStartOpensTheSecond) {
    testsupport::TempFolder data("armybase-level1-script");
    const std::string folder = " --data-dir '" + data.Path().string() + "'";
    const std::string script = std::string(ARMYBASE_SOURCE_DIR) + "/tests/flow/level1/scripts/tutorial.json";

    const auto won = RunArmybase("--headless --seed 1 --scene Level_1 --input-script '" + script + "'" + folder);
    EXPECT_EQ(won.status, 0) << won.output;
    EXPECT_NE(won.output.find("battle: finished at"), std::string::npos) << "the scripted run did not win";
    EXPECT_EQ(won.output.find("[warning]"), std::string::npos) << won.output;
    EXPECT_EQ(won.output.find("[error]"), std::string::npos) << won.output;
    const std::size_t reported = Reported(data.Path()).size();

    const auto next = RunArmybase("--headless --seed 1 --frames 5" + folder);
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find("in scene Level_2"), std::string::npos) << next.output;
    const auto events = Reported(data.Path());
    ASSERT_GT(events.size(), reported);
    for (std::size_t i = reported; i < events.size(); ++i) EXPECT_NE(events[i], "level_start Level_1");
    EXPECT_EQ(events.back(), "level_start Level_2");
}
