// The armybase binary on the sandbox with an --input-script: a good script
// plays the road to the end (its progress is in the data folder afterwards),
// a broken one stops the run with a message that names what is wrong.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "support/RunArmybase.h"
#include "SandboxFixture.h"

namespace sandbox_tests {
namespace {

using testsupport::RunArmybase;
using testsupport::RunResult;

// The tests run the binary as a separate process on the fixture's data folder, which is removed
// before each test, so each run begins as a new game. The game inside the test process is started
// only after the binary has ended, to read what it saved. Output and exit status are the only
// other evidence.
class SandboxCliTest : public SandboxTest {
protected:
    // Paths are put in single quotes so that a space in the temporary folder's name does not split
    // an argument. The fixed seed keeps runs comparable.
    std::string Args(const std::filesystem::path& script, int frames) const {
        return "--headless --scene Sandbox --seed 1 --data-dir '" + dataDir_.string() + "' --input-script '" +
               script.string() + "' --frames " + std::to_string(frames);
    }
    // SetUp removes the data folder without making it again, so it is created here. The stream is
    // a temporary that closes at the end of its statement, which puts the text on disk before the
    // binary starts. The expected messages contain the name script.json.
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
    // No script plays in this run: the saved cost of 0 alone must bring the factory back.
    Step();
    EXPECT_TRUE(Find("Ammo Factory")->ActiveSelf());
}

// Lines of a run's output, in order.
std::vector<std::string> Lines(const std::string& output) {
    // A newline at the end of the output adds no empty last entry, so back() is the last line
    // printed.
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(SandboxCliTest, AutoplayRunsUntilTheBotIsDoneSayingHowItGoesEveryTenSecondsAndSumsUp) {
    const RunResult run =
        RunArmybase("--headless --autoplay --scene Sandbox --seed 1 --data-dir '" + dataDir_.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    // Guards the look-ups by index below, the second line from the end included.
    ASSERT_GE(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "data folder " + dataDir_.string() + ": no saved progress yet, a new game");
    // A progress line at least every 10 simulated seconds, up to the end.
    float last = 0.0f;
    int progress = 0;
    for (const std::string& line : lines) {
        float at = 0.0f;
        // The count is 1 only when the time was read; the summary line differs before the number
        // and is skipped.
        if (std::sscanf(line.c_str(), "autoplay: Sandbox at %f s: money", &at) != 1) continue;
        // The first line is measured from 0, so a late start of the reports fails too.
        EXPECT_LE(at - last, 10.0f + 1e-3f) << line;
        EXPECT_NE(line.find(", zones unlocked "), std::string::npos) << line;
        last = at;
        ++progress;
    }
    EXPECT_GE(progress, 3) << run.output;
    EXPECT_EQ(lines.back().rfind("autoplay: summary: Sandbox done after ", 0), 0u) << run.output;
    EXPECT_NE(lines.back().find("zones unlocked 3 of 3"), std::string::npos) << lines.back();
    int frames = 0;
    // The frame count is expected just before the summary, which closes the output.
    ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "ran %d frames headless", &frames), 1) << run.output;
    EXPECT_GT(frames, 3600) << "the bot needs more than the default simulated minute";
    // Frames are turned into seconds at 60 to the second: no report may lie after the end of the
    // run.
    EXPECT_LE(last, static_cast<float>(frames) / 60.0f + 1e-3f);
}

// Without --frames the script decides the length. The press lasts 0.77 s and the release takes no
// time, so steps 2 and 3 both start at 0.77 s.
TEST_F(SandboxCliTest, InputScriptRunPrintsEachStepAsItStartsAndEndsWithTheScript) {
    const RunResult run = RunArmybase("--headless --scene Sandbox --seed 1 --data-dir '" + dataDir_.string() +
                                      "' --input-script '" + ScriptPath("road.json").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* part : {"input: step 1 of 12 at 0.00 s: press [-0.78, 0.62] for 0.77 s\n",
                             "input: step 2 of 12 at 0.77 s: release\n", "input: step 3 of 12 at 0.77 s: wait 2.00 s\n",
                             "input: step 12 of 12 at ", "input: script done\n"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing from:\n" << run.output;
    int frames = 0;
    // This takes the first "ran " in the output, so no earlier line may contain those letters.
    const std::size_t ran = run.output.find("ran ");
    ASSERT_NE(ran, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + ran, "ran %d frames", &frames), 1);
    // About 18 s at 60 frames each is 1080, below the 1200 given in the road test.
    EXPECT_LT(frames, 1200) << "the run ends with the script, some 18 s in";
}

struct BrokenScript {
    const char* name;
    const char* text;  ///< null: the file does not exist
    const char* message;
};

class SandboxBrokenScriptTest : public SandboxCliTest, public ::testing::WithParamInterface<BrokenScript> {};

// The limit of 120 frames is 2 s, long enough for the button case to wait 0.5 s and then fail at
// its click. The missing frame count shows that the run broke off instead of finishing.
TEST_P(SandboxBrokenScriptTest, ExitsNonZeroWithTheMessage) {
    const BrokenScript& c = GetParam();
    const std::filesystem::path file = c.text ? WriteScript(c.text) : dataDir_ / "missing.json";
    const RunResult run = RunArmybase(Args(file, 120));
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ran 120 frames"), std::string::npos) << run.output;
}

// The parser's messages count steps from 0, unlike the progress lines, which count from 1. 1e39
// fits a double but exceeds the largest float, about 3.4e38, so the check on seconds refuses it;
// 1e400 exceeds a double as well and already fails as JSON.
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
