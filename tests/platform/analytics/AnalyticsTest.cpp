// The analytics sinks: one JSON line per event that survives kills, and the
// in-memory one tests use.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/analytics/MemoryAnalytics.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

// Reads in binary mode, so the bytes, newlines included, can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next sink opens it. No newline is added, which the cut-line tests depend on.
void Append(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::app) << bytes;
}

// A level as the game reports it: the start, and the win at the end.
void PlayLevel(AnalyticsSdk& sdk, int number) {
    // Every call reports two events with the same id, which is why the expected event counts below
    // are twice the number of levels.
    sdk.LevelStart(std::to_string(number), true, "", "");
    sdk.LevelFinished(std::to_string(number), LevelResult::Win, "", "", "");
}

TEST(JsonLinesAnalytics, EachEventIsOneReadableLineWithSceneAndTime) {
    testsupport::TempFolder dir("armybase-analytics");
    double clock = 0.5;
    {
        JsonLinesAnalytics sdk(dir.Path() / "data");  // the folder is made when missing
        ASSERT_TRUE(sdk.IsOpen());
        // The callback captures the clock by reference and is asked for every event, so the first
        // line carries 0.5 and the second, after the change, 312.25.
        sdk.SetContext([&] { return AnalyticsSdk::Context{"Level_2", clock}; });
        sdk.LevelStart("7", true, "", "");
        clock = 312.25;
        sdk.LevelFinished("7", LevelResult::Win, "", "", "");
    }
    const auto file = dir.Path() / "data" / JsonLinesAnalytics::kFileName;
    // Fixes the key order, the spacing and the closing newline of each line. Both times are exact
    // in binary, so they print without rounding digits.
    EXPECT_EQ(FileText(file),
              "{\"event\":\"level_start\",\"level_id\":\"7\",\"scene\":\"Level_2\",\"time\":0.5,\"game_type\":\"\","
              "\"measure_frame_rate\":true,\"skin\":\"\"}\n"
              "{\"event\":\"level_finished\",\"level_id\":\"7\",\"scene\":\"Level_2\",\"time\":312.25,\"game_type\":\"\","
              "\"result\":\"win\",\"reason\":\"\",\"enemy\":\"\"}\n");
    // Starts at -1 so that a 0 afterwards shows that the reader really set it.
    int unreadable = -1;
    const auto events = ReadAnalyticsFile(file, &unreadable);
    EXPECT_EQ(unreadable, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, AnalyticsEvent::kLevelStart);
    EXPECT_TRUE(events[0].measureFrameRate);
    EXPECT_EQ(events[1].result, LevelResult::Win);
    EXPECT_DOUBLE_EQ(events[1].time, 312.25);
}

TEST(JsonLinesAnalytics, ARestartAppendsAfterTheEarlierRuns) {
    testsupport::TempFolder dir("armybase-analytics");
    for (int run = 1; run <= 3; ++run) {
        JsonLinesAnalytics sdk(dir.Path());
        PlayLevel(sdk, run);
    }
    const auto events = ReadAnalyticsFile(dir / JsonLinesAnalytics::kFileName);
    ASSERT_EQ(events.size(), 6u);
    // Two events per run: indexes 0 and 1 belong to level 1, 2 and 3 to level 2, 4 and 5 to level
    // 3, which is i / 2 + 1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(events[static_cast<std::size_t>(i)].levelId, std::to_string(i / 2 + 1));
}

// A kill in the middle of a line leaves a fragment without its newline.
struct CutCase {
    const char* name;
    const char* fragment;
};

class CutLineTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutLineTest, EarlierLinesStayReadableAndTheNextLineStartsFresh) {
    testsupport::TempFolder dir("armybase-analytics");
    const auto file = dir / JsonLinesAnalytics::kFileName;
    {
        JsonLinesAnalytics sdk(dir.Path());
        PlayLevel(sdk, 1);
    }
    // Added once the first sink has closed, so the file ends without a newline, as it would after
    // a kill.
    Append(file, GetParam().fragment);
    {
        // On opening the file again the sink has to separate the fragment from its own first line.
        // Otherwise the two would merge into one unreadable line and the start of level 2 would be
        // lost, leaving three events instead of four.
        JsonLinesAnalytics sdk(dir.Path());
        PlayLevel(sdk, 2);
    }
    int unreadable = -1;
    const auto events = ReadAnalyticsFile(file, &unreadable);
    EXPECT_EQ(unreadable, 1);
    ASSERT_EQ(events.size(), 4u);
    // Indexes 1 and 2 are the events on either side of the fragment, so they show that neither
    // neighbour was damaged.
    EXPECT_EQ(events[1].levelId, "1");
    EXPECT_EQ(events[2].levelId, "2");
    EXPECT_EQ(events[3].name, AnalyticsEvent::kLevelFinished);
}

// The last fragment parses as JSON but lacks fields such as level_id, so it counts as unreadable
// like the others.
INSTANTIATE_TEST_SUITE_P(Fragments, CutLineTest,
                         ::testing::Values(CutCase{"MidKey", "{\"event\":\"level_st"},
                                           CutCase{"OneByte", "{"},
                                           // Whole JSON but never finished with its newline: a
                                           // reader cannot tell it complete, so it is kept apart too.
                                           CutCase{"MissingFieldsNoNewline", "{\"event\":\"level_start\"}"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A real kill: a child reports levels as fast as it can and is killed at
// a random moment; every line before the last is whole.
TEST(JsonLinesAnalytics, AKilledWriterNeverCorruptsEarlierLines) {
    testsupport::TempFolder dir("armybase-analytics");
    // All rounds write to the same file, so each new writer also has to cope with the tail left by
    // the previous kill.
    for (int round = 0; round < 5; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The loop has no exit: the child must never return from here, or it would go on to run
        // the remaining tests as a second process.
        if (pid == 0) {
            JsonLinesAnalytics sdk(dir.Path());
            for (int level = 1;; ++level) PlayLevel(sdk, level);
        }
        // The delays are 5, 12, 19, 26 and 33 milliseconds, so the kills land at different points
        // of the output.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child is gone before the next writer starts or the file is
        // read. The status then confirms that a signal ended it and that it did not exit by
        // itself.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    int unreadable = -1;
    const auto events = ReadAnalyticsFile(dir / JsonLinesAnalytics::kFileName, &unreadable);
    EXPECT_LE(unreadable, 5) << "at most one cut line per kill";
    EXPECT_GT(events.size(), 0u);
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. The last event
    // is left out, since its partner may have been cut.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i].name == AnalyticsEvent::kLevelStart) {
            // A start is followed by its finish or, when the kill fell between the two, by the
            // first event of the next round, which has level id "1".
            EXPECT_TRUE(events[i + 1].name == AnalyticsEvent::kLevelFinished || events[i + 1].levelId == "1")
                << "event " << i;
        }
}

TEST(JsonLinesAnalytics, AFolderThatCannotBeOpenedDropsEventsWithoutFailing) {
    testsupport::TempFolder dir("armybase-analytics");
    // An ordinary file stands where the folder should be, so opening fails even for a user whom
    // permissions would not stop.
    Append(dir / "not-a-folder", "x");
    JsonLinesAnalytics sdk(dir / "not-a-folder");
    EXPECT_FALSE(sdk.IsOpen());
    EXPECT_NO_THROW(PlayLevel(sdk, 1));
}

TEST(AnalyticsEventJson, OtherTextIsNoEvent) {
    AnalyticsEvent e;
    // The lines fail for different reasons: some are not objects, one lacks fields, one has the
    // unknown event "jump" and one the unknown result "draw".
    for (const char* line : {"", "[]", "null", "{\"event\":\"level_start\"}", "{\"event\":\"jump\",\"level_id\":\"1\","
                                                                              "\"scene\":\"\",\"time\":0,\"game_type\":\"\"}",
                             "{\"event\":\"level_finished\",\"level_id\":\"1\",\"scene\":\"\",\"time\":0,"
                             "\"game_type\":\"\",\"result\":\"draw\",\"reason\":\"\",\"enemy\":\"\"}"})
        EXPECT_FALSE(AnalyticsEventFromJson(line, e)) << line;
    AnalyticsEvent lost;
    lost.name = AnalyticsEvent::kLevelFinished;
    lost.levelId = "12";
    lost.result = LevelResult::ManualRestart;
    // The byte 0xff never occurs in valid UTF-8. Since it gets replaced, the scene does not come
    // back unchanged and is not compared below.
    lost.scene = "Level_\xff";  // not UTF-8: replaced, not an error
    ASSERT_TRUE(AnalyticsEventFromJson(AnalyticsEventToJson(lost), e));
    EXPECT_EQ(e.result, LevelResult::ManualRestart);
    EXPECT_EQ(e.levelId, "12");
}

// Overrides the protected hook beneath the public reporting calls, so the exception starts inside
// LevelStart and LevelFinished.
class ThrowingSink final : public AnalyticsSdk {
protected:
    void Record(const AnalyticsEvent&) override { throw std::runtime_error("publisher offline"); }
};

TEST(MemoryAnalytics, RecordsEventsInOrderWithTheirContext) {
    MemoryAnalytics sdk;
    PlayLevel(sdk, 1);
    // Set after two events are already recorded: those keep their empty scene, and only the third
    // gets the new context.
    sdk.SetContext([] { return AnalyticsSdk::Context{"Level_3", 42.0}; });
    sdk.LevelStart("2", true, "", "");
    ASSERT_EQ(sdk.Events().size(), 3u);
    EXPECT_EQ(sdk.Events()[0].scene, "");
    EXPECT_EQ(sdk.Events()[1].name, AnalyticsEvent::kLevelFinished);
    EXPECT_EQ(sdk.Events()[2].scene, "Level_3");
    EXPECT_DOUBLE_EQ(sdk.Events()[2].time, 42.0);

    ThrowingSink broken;
    // Both calls in PlayLevel reach the throwing hook, so the base class has to contain the error
    // each time.
    EXPECT_NO_THROW(PlayLevel(broken, 1)) << "a sink's failure never reaches the game";
}

}  // namespace
