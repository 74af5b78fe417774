// The armybase binary on the sandbox with an --input-script: a good script
// plays the road to the end (its progress is in the data folder afterwards),
// a broken one stops the run with a message that names what is wrong.
#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "support/RunArmybase.h"
#include "SandboxFixture.h"

namespace sandbox_tests {
namespace {

using testsupport::RunArmybase;
using testsupport::RunResult;

class SandboxCliTest : public SandboxTest {
protected:
    std::string Args(const std::filesystem::path& script, int frames) const {
        return "--headless --scene Sandbox --seed 1 --data-dir '" + dataDir_.string() + "' --input-script '" +
               script.string() + "' --frames " + std::to_string(frames);
    }
    std::filesystem::path WriteScript(const std::string& text) {
        std::filesystem::create_directories(dataDir_);
        const std::filesystem::path file = dataDir_ / "script.json";
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(SandboxCliTest, RoadScriptRunsToTheEndAndLeavesItsProgressInTheDataFolder) {
    const RunResult run = RunArmybase(Args(ScriptPath("road.json"), 1200));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ran 1200 frames headless, 20.000 s simulated, in scene Sandbox"), std::string::npos)
        << run.output;

    StartGame();  // the same data folder: the factory is bought, 20 money left
    EXPECT_EQ(Store().GetString("SoftCurrency"), R"({"_value":20})");
    EXPECT_EQ(Store().GetString("sandbox-factory-zone"), R"({"_dynamicCost":{"_currentCost":0}})");
    Step();
    EXPECT_TRUE(Find("Ammo Factory")->ActiveSelf());
}

struct BrokenScript {
    const char* name;
    const char* text;  ///< null: the file does not exist
    const char* message;
};

class SandboxBrokenScriptTest : public SandboxCliTest, public ::testing::WithParamInterface<BrokenScript> {};

TEST_P(SandboxBrokenScriptTest, ExitsNonZeroWithTheMessage) {
    const BrokenScript& c = GetParam();
    const std::filesystem::path file = c.text ? WriteScript(c.text) : dataDir_ / "missing.json";
    const RunResult run = RunArmybase(Args(file, 120));
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ran 120 frames"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SandboxBrokenScriptTest,
    ::testing::Values(
        BrokenScript{"NotJson", "[{\"press\": [1, 0]", "script.json: not JSON"},
        BrokenScript{"UnknownStep", R"([{"wait": 1}, {"jump": true}])",
                     R"(script.json: step 1: expected one of "press", "release", "click", "wait")"},
        BrokenScript{"NegativeSeconds", R"([{"press": [0, 1], "seconds": -2}])",
                     "script.json: step 0: \"seconds\" must be a number"},
        BrokenScript{"SecondsBeyondAnyFloat", R"([{"wait": 1e39}])",
                     "script.json: step 0: \"seconds\" must be a number"},
        BrokenScript{"NumberBeyondAnyDouble", R"([{"wait": 1e400}])", "script.json: not JSON"},
        BrokenScript{"ButtonNotInTheScene", R"([{"wait": 0.5}, {"click": "Launch Button"}])",
                     "input script: no button object named 'Launch Button' on screen"},
        BrokenScript{"MissingFile", nullptr, "missing.json: cannot be read"}),
    [](const ::testing::TestParamInfo<BrokenScript>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sandbox_tests
