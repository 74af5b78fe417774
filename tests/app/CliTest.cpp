// The armybase binary: data errors exit non-zero with the message.
#include <gtest/gtest.h>

#include "support/PlainUser.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/RunArmybase.h"
#include "support/TempFolder.h"
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace {

using testsupport::RunArmybase;
using testsupport::RunResult;

// Gives each test a small assets folder of its own with two listed scenes: Broken, whose only
// object carries an unknown component type, and Empty, which loads with no objects. The data
// folder is only named in the arguments and not created here, so a test can tell whether the game
// made it.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "assets" / "scenes");
        Write("assets/scenes/scenes.json", R"(["Broken", "Empty"])");
        Write("assets/scenes/Broken.json", R"({"objects": [{"name": "Gate", "components": [{"type": "NoSuchThing"}]}]})");
        Write("assets/scenes/Empty.json", R"({"objects": []})");
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the game starts. It makes no folders: the parent of `path` must exist already.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir_ / path) << text; }
    std::string Args(const std::string& more) const {
        return "--headless --assets " + (dir_ / "assets").string() + " --data-dir " + (dir_ / "data").string() + " " +
               more;
    }
    // One folder per test and process: CTest runs the cases in parallel.
    testsupport::TempFolder scratch_{"armybase-cli"};
    // Built from scratch_, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const std::filesystem::path dir_ = scratch_.Path();
};

TEST_F(CliTest, BrokenSceneExitsNonZeroWithTheMessage) {
    const RunResult run = RunArmybase(Args("--scene Broken --frames 3"));
    EXPECT_NE(run.status, 0);
    // The whole message is matched, because file, object and type together are what lets someone
    // find the broken entry.
    EXPECT_NE(run.output.find("scenes/Broken.json: object 'Gate': unknown component type 'NoSuchThing'"),
              std::string::npos)
        << run.output;
}

TEST_F(CliTest, GoodSceneRunsTheFramesAndReportsTheLoad) {
    const RunResult run = RunArmybase(Args("--scene Empty --frames 3 --seed 7"));
    EXPECT_EQ(run.status, 0) << run.output;
    // Empty is the second name in scenes.json and the index counts from 0, hence 1.
    EXPECT_NE(run.output.find("scene Empty loaded (build index 1)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 3 frames"), std::string::npos) << run.output;
}

TEST_F(CliTest, BadArgumentsExitNonZero) {
    // A negative count, a word for a number, a scene name that leads out of its folder and an
    // unknown option. The checks below are EXPECTs, so one bad case does not hide the ones after
    // it.
    for (const char* args : {"--frames -1", "--frames many", "--scene ../x", "--no-such-option"}) {
        const RunResult run = RunArmybase(Args(args));
        EXPECT_NE(run.status, 0) << args << ": " << run.output;
        EXPECT_FALSE(run.output.empty()) << args;
    }
}

// --- what the command line says ---------------------------------------------

TEST_F(CliTest, HelpSaysWhatFramesMeansHeadlessAndInAWindowAndNamesEveryOption) {
    // Runs without Args, so help has to work with no assets or data folder given.
    const RunResult run = RunArmybase("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* part : {"--frames N", "Headless: 3600", "with --autoplay until the bot is done",
                             "In a window: until you quit", "--list-scenes", "--new-game", "--data-dir DIR",
                             "settings.db.before-new-game-"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing from:\n" << run.output;
}

TEST_F(CliTest, ListScenesPrintsTheSceneListAndTheOtherScenesWithoutOpeningTheStore) {
    // Extra lies in the scenes folder but not in scenes.json, so it has to appear under the other
    // scenes, without an index.
    Write("assets/scenes/Extra.json", R"({"objects": []})");
    const RunResult run = RunArmybase(Args("--list-scenes"));
    EXPECT_EQ(run.status, 0) << run.output;
    // Compared as a whole, so an added line, such as the one naming the data folder, fails the
    // test too.
    EXPECT_EQ(run.output, "scene list (build order; the first opens at start):\n  0  Broken\n  1  Empty\n"
                          "other scenes (--scene only):\n  Extra\n");
    // The fixture does not create this folder; if it existed now, the listing would have made it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));
}

// One row of the table below. `name` becomes part of the test's name, so it may hold only letters,
// digits and underscores; `message` is the text the output must begin with.
struct BadNumber {
    const char* name;
    const char* args;
    const char* message;
};
// GoogleTest finds this by argument lookup, so it has to stay in BadNumber's namespace. Without it
// a failure would print the struct as raw bytes.
void PrintTo(const BadNumber& c, std::ostream* os) { *os << c.name; }

class CliBadNumberTest : public CliTest, public ::testing::WithParamInterface<BadNumber> {};

TEST_P(CliBadNumberTest, GetsAShortMessageNamingTheOptionAndTheValue) {
    const RunResult run = RunArmybase(Args(GetParam().args));
    EXPECT_NE(run.status, 0);
    // rfind with position 0 can match only at the start, so the result is 0 exactly when the
    // output begins with the message.
    EXPECT_EQ(run.output.rfind(GetParam().message, 0), 0u) << run.output;
    // The longest message in the table is well under 100 characters, so this bound leaves some
    // room but fails when a long text follows the message.
    EXPECT_LT(run.output.size(), 160u) << run.output;
}

// The two upper limits are tried with values above them: 4294967296 is 2^32, just one more than
// the largest seed, while 99999999999 lies far beyond the frame limit of 2^31 - 1.
INSTANTIATE_TEST_SUITE_P(
    Options, CliBadNumberTest,
    ::testing::Values(BadNumber{"Word", "--frames abc", "--frames: expected a whole number of frames, got 'abc'\n"},
                      BadNumber{"Negative", "--frames -1", "--frames: expected a whole number of frames, got '-1'\n"},
                      BadNumber{"Fraction", "--frames 2.5", "--frames: expected a whole number of frames, got '2.5'\n"},
                      BadNumber{"TooMany", "--frames 99999999999",
                                "--frames: expected at most 2147483647 frames, got '99999999999'\n"},
                      BadNumber{"NegativeSeed", "--seed -3", "--seed: expected a whole number, got '-3'\n"},
                      BadNumber{"SeedTooLarge", "--seed 4294967296",
                                "--seed: expected at most 4294967295, got '4294967296'\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- where progress lives ------------------------------------------------------

std::string FirstLine(const std::string& output) { return output.substr(0, output.find('\n')); }

TEST_F(CliTest, FirstLineNamesTheDataFolderAndWhetherProgressWasLoadedAndNewGameKeepsTheOldStore) {
    const std::filesystem::path data = dir_ / "data";
    const std::string prefix = "data folder " + data.string() + ": ";
    // The three runs share one data folder and build on each other: this one finds no store, the
    // second finds one value, the third sets that store aside.
    RunResult run = RunArmybase(Args("--scene Empty --frames 1"));
    EXPECT_EQ(FirstLine(run.output), prefix + "no saved progress yet, a new game") << run.output;

    { platform::SqliteSettingsStore(data).SetString("SoftCurrency", R"({"_value":250})"); }
    // The store object above is a temporary, closed before this run opens the same file. The count
    // of 1 also shows that the first run left no values of its own.
    run = RunArmybase(Args("--scene Empty --frames 1"));
    EXPECT_EQ(FirstLine(run.output), prefix + "saved progress loaded (1 value in settings.db)") << run.output;

    run = RunArmybase(Args("--scene Empty --frames 1 --new-game"));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string kept = "settings.db.before-new-game-";
    // Only the beginning is compared, since the kept file's name goes on after this prefix.
    EXPECT_EQ(FirstLine(run.output).rfind(prefix + "new game, the old progress is kept as " + kept, 0), 0u)
        << run.output;
    EXPECT_EQ(platform::SqliteSettingsStore(data).KeyCount(), 0u) << "the new game starts from nothing";
    // The old store is beside the new one, whole: it opens as a store again.
    std::vector<std::filesystem::path> keptFiles;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        if (entry.path().filename().string().rfind(kept, 0) == 0) keptFiles.push_back(entry.path());
    // Fatal, because the copy below reads keptFiles[0].
    ASSERT_EQ(keptFiles.size(), 1u);
    std::filesystem::create_directories(dir_ / "restored");
    // A store is opened by its folder and looks for settings.db there, so the kept file gets that
    // name in a folder of its own.
    std::filesystem::copy_file(keptFiles[0], dir_ / "restored" / "settings.db");
    EXPECT_EQ(platform::SqliteSettingsStore(dir_ / "restored").GetString("SoftCurrency"), R"({"_value":250})");
}

// A store the game may read but not write would lose every change: the game
// refuses to start and says which file and what to do. Root writes any file,
// so the game runs as nobody then.
TEST_F(CliTest, AReadOnlyStoreRefusesToStartNamingTheFile) {
    // The other user needs both paths: the test folder for assets and data, the build folder for
    // the program itself.
    if (!testsupport::PlainUserCanReach(dir_) || !testsupport::PlainUserCanReach(ARMYBASE_BINARY_DIR))
        GTEST_SKIP() << "uid 65534 cannot reach the test folder or the game (a private folder above it), so a read-only file cannot be shown to a plain user here";
    const std::filesystem::path data = dir_ / "data";
    // This run creates settings.db while it may still be written. It is fatal on failure, since
    // the permission calls below throw when the file is missing.
    ASSERT_EQ(RunArmybase(Args("--scene Empty --frames 1")).status, 0);
    // Anyone may reach the assets and write in the data folder; only the file is read-only.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec);
    std::filesystem::permissions(data, std::filesystem::perms::all);
    std::filesystem::permissions(data / "settings.db", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
    // An ordinary user is already bound by the file's mode and needs no prefix; only root has to
    // be switched to another user.
    const std::string asNobody = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const RunResult run = RunArmybase(Args("--scene Empty --frames 3"), asNobody);
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find((data / "settings.db").string() + "' is read-only"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("writable"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ran 3 frames"), std::string::npos) << "it must not play on saving nothing";

    // In a window the reason is on screen (a desktop start has no console):
    // the screenshot of such a run is the message.
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no xvfb-run for the window";
    // The picture goes into the data folder because that one is open for writing to others; the
    // test folder itself is writable only by its owner.
    const std::filesystem::path shot = data / "error.png";
    // Args would add --headless, so the options are spelled out here. The user switch stands
    // inside xvfb-run, so the display server keeps the test's own user and only the game changes;
    // -ac turns off the server's access control, which would otherwise refuse the other user. -a
    // picks a free display number, as tests may run in parallel.
    const RunResult window = RunArmybase("--assets " + (dir_ / "assets").string() + " --data-dir " + data.string() +
                                             " --scene Empty --screenshot " + shot.string(),
                                         "xvfb-run -a -s '-ac -screen 0 540x960x24' " + asNobody);
    EXPECT_EQ(window.status, 1) << window.output;
    EXPECT_NE(window.output.find("' is read-only"), std::string::npos) << window.output;
    EXPECT_TRUE(std::filesystem::exists(shot)) << window.output;
}

}  // namespace
