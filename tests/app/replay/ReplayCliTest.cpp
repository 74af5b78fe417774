// --record and --replay through the armybase binary: a bot's run over real
// battles, a scripted run, a run started from saved progress and a run killed
// midway replay frame for frame (the trace hashes and level lines match, and
// the replay's own checks pass); changed input is caught at its frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/Recording.h"
#include "support/BattleLevels.h"
#include "support/RunArmybase.h"
#include "support/TempFolder.h"

// Records a run of the armybase binary to a file, replays that file in a second process, and
// compares the lines both print. The replay is normally given no seed and no data folder, so
// whatever the run depended on has to come out of the recording. One test edits a recording
// through LoadRecording and RecordingWriter to prove that a difference is noticed, and another
// kills the recording run. The window tests run the game on a virtual screen and are skipped where
// the tools for it are not installed.
extern char** environ;

namespace {

using testsupport::Matching;
using testsupport::RunArmybase;
using testsupport::RunResult;

// The lines a run and its replay must have in common. Others, such as the "record: " line, belong
// to one of the two and would spoil the comparison.
const char* kCompared = "^(trace frame |level .* finished in |scene .* loaded)";

class ReplayCliTest : public ::testing::Test {
protected:
    // Must come first: the assets, the options and the recording's path below are all built from
    // it.
    testsupport::TempFolder dir_{"armybase-replay"};
    testsupport::BattleLevels levels_{dir_ / "assets", 5};
    std::string assets_ = " --assets " + levels_.Root().string();
    std::string rec_ = (dir_ / "run.rec").string();

    // The leading space lets it be appended to other options. Using the same name twice in a test
    // makes the second run continue the first one's progress.
    std::string Data(const std::string& name) const { return " --data-dir " + (dir_ / name).string(); }
};

TEST_F(ReplayCliTest, ABotRunOverTwoLevelsReplaysFrameForFrame) {
    const RunResult played = RunArmybase("--levels 2 --seed 5 --trace-hash 120 --record " + rec_ + assets_ + Data("a"));
    ASSERT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("record: "), std::string::npos);
    // Same trace interval as the recorded run, otherwise the two would print hashes for different
    // frames.
    const RunResult replayed = RunArmybase("--replay " + rec_ + " --trace-hash 120" + assets_);
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("checks and 4 scene loads as recorded"), std::string::npos) << replayed.output;
    const auto expected = Matching(played.output, kCompared);
    // Guards the comparison below against passing on two empty or nearly empty lists.
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(Matching(replayed.output, kCompared), expected);
}

TEST_F(ReplayCliTest, ARunFromSavedProgressReplaysFromThatProgress) {
    // Only here to leave progress in folder "a"; the run that is recorded starts from it.
    ASSERT_EQ(RunArmybase("--levels 1 --seed 6" + assets_ + Data("a")).status, 0);
    const RunResult played = RunArmybase("--levels 1 --seed 6 --trace-hash 60 --record " + rec_ + assets_ + Data("a"));
    ASSERT_EQ(played.status, 0) << played.output;
    // Makes sure the recorded run really began from saved progress and was not a fresh start at
    // Level_1.
    ASSERT_NE(played.output.find("scene Level_2 loaded"), std::string::npos) << played.output;
    const RunResult replayed = RunArmybase("--replay " + rec_ + " --trace-hash 60" + assets_);
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    // The replay has not been told about folder "a", so this progress can only come from the
    // recording.
    EXPECT_NE(replayed.output.find("saved progress loaded"), std::string::npos) << replayed.output;
    EXPECT_EQ(Matching(replayed.output, kCompared), Matching(played.output, kCompared));
}

TEST_F(ReplayCliTest, AScriptedRunReplays) {
    const std::string script = std::string(ARMYBASE_SOURCE_DIR) + "/tests/flow/sandbox/scripts/road.json";
    const RunResult played =
        RunArmybase("--headless --scene Sandbox --input-script " + script + " --trace-hash 30 --record " + rec_ + Data("a"));
    ASSERT_EQ(played.status, 0) << played.output;
    // Takes no assets option, just as the recorded run took none.
    const RunResult replayed = RunArmybase("--replay " + rec_ + " --trace-hash 30");
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(Matching(replayed.output, kCompared), Matching(played.output, kCompared));
}

TEST_F(ReplayCliTest, ChangedInputIsCaughtAtTheFrameItChanges) {
    ASSERT_EQ(RunArmybase("--levels 1 --seed 7 --record " + rec_ + assets_ + Data("a")).status, 0);
    replay::Recording r = replay::LoadRecording(rec_);
    // The bot's push towards its first goal, turned the other way.
    std::uint64_t changed = 0;
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < r.frames.size() && !changed; ++i) {
        // Added before the events are looked at, so `frame` is the number, counted from 1, of the
        // last frame the entry covers: entries of 10 and 1 frames put the second at frame 11.
        frame += r.frames[i].times;
        for (replay::InputEvent& e : r.frames[i].afterSync)
            if (e.kind == replay::InputEvent::Kind::Move && !changed) {
                // Only the first move is mirrored. Both loops stop on `changed`, so everything
                // after it stays as recorded.
                e.position.x = -e.position.x;
                changed = frame;
            }
    }
    // Zero means no move was found and nothing was altered, which would make the rest of the test
    // meaningless.
    ASSERT_GT(changed, 0u);
    const std::string tampered = (dir_ / "tampered.rec").string();
    {
        // Writes the changed run as a well-formed recording with the old header and the old
        // hashes, so the replay can fail only by playing differently.
        replay::RecordingWriter writer(tampered, r.header);
        std::size_t check = 0, scene = 0;
        std::uint64_t written = 0;
        // Puts back the scenes and checks that belong at the current frame count. It runs before
        // each frame is added, so a check for frame 60 lands after 60 frames and before the 61st.
        auto marks = [&] {
            while (scene < r.scenes.size() && r.scenes[scene].frame == written) writer.AddScene(r.scenes[scene++]);
            while (check < r.checks.size() && r.checks[check].frame == written) writer.AddCheck(r.checks[check++]);
        };
        // Folded entries are written out frame by frame, because a check may fall inside one: a
        // stretch of 100 frames from the start has the check for frame 60 in it.
        for (const replay::Frame& f : r.frames)
            for (std::uint64_t t = 0; t < f.times; ++t) {
                marks();
                writer.AddFrame(f);
                ++written;
            }
        // Once more after the loop, for marks that stand at the very end of the run.
        marks();
        writer.Finish(written);
    }
    const RunResult replayed = RunArmybase("--replay " + tampered + assets_);
    EXPECT_EQ(replayed.status, 1) << replayed.output;
    // The match holds iterators into replayed.output, not copies of the text, so that string must
    // stay alive and unchanged while m is used.
    const std::smatch m = [&] {
        std::smatch found;
        static const std::regex at("parted from the recorded run at frame ([0-9]+)");
        std::regex_search(replayed.output, found, at);
        return found;
    }();
    ASSERT_FALSE(m.empty()) << replayed.output;
    // Caught at the first check after the change, a second of frames at most.
    EXPECT_GE(std::stoul(m[1]), changed);
    // Checks are at most 60 frames apart, so a change at frame 130 has to be reported by frame
    // 190.
    EXPECT_LE(std::stoul(m[1]), changed + 60);
}

TEST_F(ReplayCliTest, TheRecordingOfAKilledRunReplaysUpToTheKill) {
    const std::string binary = std::string(ARMYBASE_BINARY_DIR) + "/src/app/armybase";
    const std::vector<std::string> args = {binary,   "--levels", "5",        "--seed",
                                           "8",      "--record", rec_,       "--assets",
                                           levels_.Root().string(), "--data-dir", (dir_ / "a").string()};
    std::vector<char*> argv;
    // These pointers lead into args, which therefore has to outlive the spawn.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Sends the child's output and errors to /dev/null; only the recording file matters here.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // Counted from the spawn, so the program's start is included. It must be long enough for the
    // recording to have begun and short enough that five levels are not yet done.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // True only if a signal ended the process. A run that exited by itself would have closed its
    // recording and left nothing torn to test.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill";

    const RunResult replayed = RunArmybase("--replay " + rec_ + assets_);
    // A recording without its end still counts as a good replay, as long as the part that is there
    // matches; the output only mentions how it ended.
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("the run did not end in order"), std::string::npos) << replayed.output;
    EXPECT_NE(replayed.output.find("as recorded"), std::string::npos) << replayed.output;
}

// --- runs in a window ----------------------------------------------------------

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// An unreadable file gives an empty string, so it can also be used in a failure message when the
// run wrote no output.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Goes in front of a command and so ends in a space. It gives the command a virtual X screen of
// 1080 by 1920, and -a picks a free display number.
const char* kScreen = "xvfb-run -a -s \"-screen 0 1080x1920x24\" ";

TEST_F(ReplayCliTest, AWindowRunDrivenByKeysAndMouseReplays) {
    // A missing tool skips the test and does not fail it, since it says nothing about the game.
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps)";
    const std::string drive = std::string(ARMYBASE_SOURCE_DIR) + "/tests/app/replay/window/drive.sh";
    const std::string game = std::string(ARMYBASE_BINARY_DIR) + "/src/app/armybase";
    const std::filesystem::path output = dir_ / "window.txt";
    const int rc = std::system((kScreen + drive + " " + game + " " + (dir_ / "a").string() + " " + rec_ + " " +
                                output.string() + " >/dev/null 2>&1")
                                   .c_str());
    // system returns 0 only if the whole command succeeded. Its output was thrown away, so the
    // file the script wrote is shown instead.
    ASSERT_EQ(rc, 0) << Slurp(output);
    const replay::Recording r = replay::LoadRecording(rec_);
    EXPECT_TRUE(r.header.windowed);
    EXPECT_TRUE(r.complete);
    int keys = 0, presses = 0, drags = 0;
    bool measuredTimes = false;
    for (const replay::Frame& f : r.frames) {
        // One frame time that differs from the first is enough to show that the times were not a
        // fixed step.
        measuredTimes = measuredTimes || f.frameTime != r.frames.front().frameTime;
        // Input from the window is recorded before the sync, unlike the bot's moves, which the
        // tampering test finds in afterSync.
        for (const replay::InputEvent& e : f.beforeSync) {
            keys += e.kind == replay::InputEvent::Kind::Axis;
            presses += e.kind == replay::InputEvent::Kind::Down;
            drags += e.kind == replay::InputEvent::Kind::Move;
        }
    }
    EXPECT_GE(keys, 4);     // Right and W, pressed and let go: both axes each time
    EXPECT_EQ(presses, 1);  // the mouse button
    EXPECT_GE(drags, 3);
    EXPECT_TRUE(measuredTimes);  // a window steps by the clock

    // Runs without the virtual screen, so a window run has to replay without a window.
    const RunResult replayed = RunArmybase("--replay " + rec_ + " --trace-hash 60");
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    const auto played = Matching(Slurp(output), "^trace frame ");
    // An exact count, so that two empty lists cannot pass as a match.
    EXPECT_EQ(played.size(), 15u);
    EXPECT_EQ(Matching(replayed.output, "^trace frame "), played);
}

TEST_F(ReplayCliTest, AWindowRunOfTheBotReplays) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "needs xvfb-run (scripts/install-deps)";
    // The second argument puts the virtual screen in front of the command. The bot makes the input
    // here, so xdotool is not needed.
    const RunResult played = RunArmybase("--autoplay --scene Sandbox --mute --frames 600 --trace-hash 60 --record " +
                                         rec_ + Data("a"), kScreen);
    ASSERT_EQ(played.status, 0) << played.output;
    const RunResult replayed = RunArmybase("--replay " + rec_ + " --trace-hash 60");
    ASSERT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("of a window run"), std::string::npos) << replayed.output;
    EXPECT_EQ(Matching(replayed.output, kCompared), Matching(played.output, kCompared));
}

TEST_F(ReplayCliTest, AReplayDoesNotPlayOverSavedProgress) {
    ASSERT_EQ(RunArmybase("--levels 1 --seed 9 --record " + rec_ + assets_ + Data("a")).status, 0);
    // Folder "a" now holds the progress of the recorded run, and the replay must refuse to start
    // there.
    const RunResult replayed = RunArmybase("--replay " + rec_ + assets_ + Data("a"));
    EXPECT_EQ(replayed.status, 1);
    EXPECT_NE(replayed.output.find("holds saved progress"), std::string::npos) << replayed.output;
    // A replay brings its own input, so it cannot be combined with the bot; a recording that does
    // not exist is an error as well.
    EXPECT_NE(RunArmybase("--replay " + rec_ + " --autoplay").status, 0);
    EXPECT_NE(RunArmybase("--replay " + (dir_ / "missing.rec").string()).status, 0);
}

}  // namespace
