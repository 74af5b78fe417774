// `armybase --levels N`: the bot plays short real battles (BattleLevels.h)
// level after level from the stored progress, one line per finished level,
// progress lines, the time limit, the same run from the same seed, and a
// SIGKILL in the middle of a run that the next run carries on from without
// losing money or upgrades.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "economy/Upgrader.h"
#include "platform/runtime/World.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/BattleLevels.h"
#include "support/CaseNames.h"
#include "support/RunArmybase.h"
#include "support/TempFolder.h"

// Runs the armybase binary as a child process and judges it by its exit status, its output and the
// settings store it leaves in a data folder. The fixture keeps one data folder per test, so a
// second run in the same test starts from what the first one stored. The kill tests go through
// KillThenCarryOn, which spawns the binary itself, kills it after a delay, reads the store, opens
// the same folder in an in-process Game to compare, and then lets another run finish. Those steps
// share the folder and must not overlap, so each user of it is gone before the next one opens it.
extern char** environ;

namespace {

using testsupport::Matching;
using testsupport::RunArmybase;
using testsupport::RunResult;

// A file that cannot be opened gives an empty string, so the caller's search for text fails
// instead of this function.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LevelsCliTest : public ::testing::Test {
protected:
    // Declared first because levels_ and data_ build their paths from it; members are initialised
    // in the order of declaration and destroyed in reverse.
    testsupport::TempFolder dir_{"armybase-levels"};
    testsupport::BattleLevels levels_{dir_ / "assets", 5};  // the game cycles through five
    std::filesystem::path data_ = dir_ / "data";

    // Every call in one test points at the same assets and data folder. A test that needs a fresh
    // start has to remove data_ itself.
    RunResult Play(const std::string& args) {
        return RunArmybase(args + " --assets " + levels_.Root().string() + " --data-dir " + data_.string());
    }
};

TEST_F(LevelsCliTest, ThreeLevelsFromAnEmptyDataFolderOneLineEachThenExitZero) {
    const RunResult run = Play("--levels 3 --seed 1");
    ASSERT_EQ(run.status, 0) << run.output;
    // One line per finished level, in the order played, so index k - 1 below is the k-th level.
    const auto finished = Matching(run.output, "^level .* finished in ");
    ASSERT_EQ(finished.size(), 3u) << run.output;
    for (int k = 1; k <= 3; ++k) {
        const std::string level = "Level_" + std::to_string(k);
        // rfind with position 0 looks only at the start of the line, so this is a prefix test.
        EXPECT_EQ(finished[k - 1].rfind("level " + level + " #" + std::to_string(k) + " finished in ", 0), 0u)
            << finished[k - 1];
        // Every enemy of the level counted: 2 + k and 2 + 2k over two waves.
        EXPECT_NE(finished[k - 1].find("waves 2, kills " + std::to_string(4 + 3 * k) + ","), std::string::npos)
            << finished[k - 1];
        // The reward is ten a kill: level 1 has 3 + 4 = 7 kills and pays 70, level 3 has 5 + 8 =
        // 13 and pays 130. The comma after the number keeps 70 from matching 700.
        EXPECT_NE(finished[k - 1].find(", reward " + std::to_string(10 * (4 + 3 * k)) + ","), std::string::npos)
            << finished[k - 1];
    }
    EXPECT_NE(run.output.find("levels: 3 of 3 finished"), std::string::npos) << run.output;
    // A progress line every 30 simulated seconds of a level.
    EXPECT_FALSE(Matching(run.output, "^level Level_2 #2 at 30\\.0 s: wave [12] of 2, kills").empty()) << run.output;
    // The analytics number the same levels.
    const std::string analytics = Slurp(data_ / "analytics.jsonl");
    // The quotes are part of the search, so "1" is not found inside a longer number such as "12".
    for (const char* n : {"\"1\"", "\"2\"", "\"3\""}) EXPECT_NE(analytics.find(n), std::string::npos) << analytics;
}

TEST_F(LevelsCliTest, TheNextRunCarriesOnFromTheStoredLevelAndItsNumber) {
    // Leaves levels 1 and 2 behind in data_; the second run must go on at 3 in both the scene name
    // and the running number.
    ASSERT_EQ(Play("--levels 2 --seed 1").status, 0);
    const RunResult run = Play("--levels 2 --seed 1");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto finished = Matching(run.output, "^level .* finished in ");
    ASSERT_EQ(finished.size(), 2u) << run.output;
    EXPECT_EQ(finished[0].rfind("level Level_3 #3 finished", 0), 0u) << finished[0];
    EXPECT_EQ(finished[1].rfind("level Level_4 #4 finished", 0), 0u) << finished[1];
}

TEST_F(LevelsCliTest, TheSameSeedPlaysTheSameLevelsAndTheSameHashes) {
    // Removing the data folder makes both plays start from nothing; otherwise the second would
    // carry on at Level_3. The lambda returns a value, so it uses EXPECT, as a failing ASSERT
    // returns without one.
    auto play = [&] {
        std::filesystem::remove_all(data_);
        const RunResult run = Play("--levels 2 --seed 2 --trace-hash 300");
        EXPECT_EQ(run.status, 0) << run.output;
        return Matching(run.output, "^(level .* finished in |trace frame )");
    };
    const auto first = play();
    // Two empty lists would compare equal, so the first run must have printed a fair number of
    // level and hash lines.
    EXPECT_GT(first.size(), 10u);
    EXPECT_EQ(first, play());
}

TEST_F(LevelsCliTest, ALevelNotFinishedInTimeEndsTheRunWithItsName) {
    // Twenty simulated seconds are too few for the first level, so the run stops there with status
    // 1 and never reaches the second.
    const RunResult run = Play("--levels 2 --seed 1 --level-time-limit 20");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("--levels: Level_1 was not finished within 20 s simulated (level 1 of the 2 asked for)"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(Matching(run.output, "^level .* finished in ").empty()) << run.output;
}

TEST(LevelsCliOptionsTest, NoLevelsAndATimeLimitWithoutLevelsAreRefused) {
    EXPECT_EQ(RunArmybase("--levels 0").status, 2);
    EXPECT_NE(RunArmybase("--level-time-limit 30 --frames 1").status, 0);
    EXPECT_NE(RunArmybase("--levels 1 --input-script x.json").status, 0);
}

// --- a kill in the middle of a run -----------------------------------------------

struct Progress {
    int money = 0;
    std::vector<std::pair<std::string, std::string>> upgrades;  ///< key, saved record
    std::vector<std::pair<std::string, int>> zones;             ///< buy zone guid, price still to pay
    std::string level;
};

// Reads what a run left in its data folder. An early kill can leave keys unwritten, so the wallet
// falls back to 0 and the level to Level_1.
Progress StoredProgress(const std::filesystem::path& data) {
    platform::SqliteSettingsStore store(data);
    Progress p;
    const std::string wallet = store.GetString("SoftCurrency", "{\"_value\":0}");
    // Takes the text after the first colon; stoi stops at the brace, so {"_value":150} gives 150.
    p.money = std::stoi(wallet.substr(wallet.find(':') + 1));
    for (const auto& [key, value] : store.Entries())
        if (key.rfind("SpeedSaveKey", 0) == 0 || key.rfind("CapacitySaveKey", 0) == 0) {
            // Upgrade records are recognised by the start of their key and must hold a string;
            // std::get throws if one does not.
            p.upgrades.emplace_back(key, std::get<std::string>(value));
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // Zones have no key prefix to go by, so a string value counts as one when it contains
            // this field. The field with its quotes and colon is 15 characters, hence the offset:
            // {"_currentCost":40} gives 40.
            const std::size_t at = text->find("\"_currentCost\":");
            if (at != std::string::npos) p.zones.emplace_back(key, std::stoi(text->substr(at + 15)));
        }
    p.level = store.GetString("LastLoadedLevelNameKey", "Level_1");
    return p;
}

// Skips the 9 characters of the field name with its quotes and colon. A record without the field
// counts as level 0.
int LevelOf(const std::string& record) {
    const std::size_t at = record.find("\"_level\":");
    return at == std::string::npos ? 0 : std::stoi(record.substr(at + 9));
}

// The kill lands at a moment of the run; whatever it was, the store holds a
// state the game opens exactly: the wallet, every upgrade level and every
// zone's price still to pay, in the level stored; and the next run finishes.
void KillThenCarryOn(const std::filesystem::path& assets, const std::filesystem::path& data, int afterMs) {
    const std::string binary = std::string(ARMYBASE_BINARY_DIR) + "/src/app/armybase";
    const std::vector<std::string> args = {binary, "--levels", "5", "--seed", "3", "--assets", assets.string(),
                                           "--data-dir", data.string()};
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Spawned directly because the test needs the pid while the run is still going; the child
    // inherits this process's environment.
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // The delay counts from the spawn and so includes the program's start. How far the run gets
    // depends on the machine, which is why the checks compare with the stored state and not with
    // fixed numbers.
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the process is really gone, so that nothing writes to the store while it is read
    // below.
    waitpid(pid, &status, 0);

    // Taken before the Game below opens the same folder, since that game may write to it.
    const Progress atKill = StoredProgress(data);
    {
        GameOptions options;
        options.assets = assets;
        options.dataDir = data;
        options.printSceneLoads = false;
        // Lives only in this block, so the folder is released before the next armybase run uses
        // it.
        Game game(options);
        game.Start();
        for (int i = 0; i < 3; ++i) game.Step();
        EXPECT_EQ(game.Scenes().ActiveSceneName(), atKill.level);
        auto wallets = game.GetWorld().FindComponents<Velmor::IdleGame::SoftCurrencyHolder>();
        ASSERT_FALSE(wallets.empty());
        EXPECT_EQ(wallets.front()->Value(), atKill.money);
        // Saved keys that belong to no station in this scene match nothing and are passed over.
        for (const Upgrader* station : game.GetWorld().FindComponents<Upgrader>(true))
            for (const auto& [key, record] : atKill.upgrades) {
                if (key == station->SpeedSaveKey()) {
                    EXPECT_EQ(station->SpeedData()->Level(), LevelOf(record)) << key;
                }
                if (key == station->CapacitySaveKey()) {
                    EXPECT_EQ(station->CapacityData()->Level(), LevelOf(record)) << key;
                }
            }
        for (const auto* zone : game.GetWorld().FindComponents<Velmor::IdleGame::BuyZonePresenter>(true))
            for (const auto& [guid, cost] : atKill.zones)
                if (guid == zone->GUID() && zone->Model()) {
                    EXPECT_EQ(zone->Model()->CurrentCost(), cost) << guid;
                }
    }
    // Two more levels from wherever the kill left the progress, whichever level that was.
    const RunResult run = RunArmybase("--levels 2 --seed 3 --assets " + assets.string() + " --data-dir " + data.string());
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 4000);
    const auto finished = Matching(run.output, "^level .* finished in ");
    ASSERT_EQ(finished.size(), 2u) << run.output;
    // Upgrades bought before the kill stay bought, paid zones stay paid.
    const Progress after = StoredProgress(data);
    for (const auto& [key, record] : atKill.upgrades) {
        // A key that has vanished from the store stays at 0 and fails if it had a level. The new
        // run may buy more, so going from 2 to 3 passes and from 2 to 1 does not.
        int level = 0;
        for (const auto& [k, r] : after.upgrades)
            if (k == key) level = LevelOf(r);
        EXPECT_GE(level, LevelOf(record)) << key;
    }
    for (const auto& [guid, cost] : atKill.zones)
        for (const auto& [g, c] : after.zones)
            if (g == guid) {
                // The price still to pay may fall as the run pays into the zone, say from 40 to
                // 25, but must not rise.
                EXPECT_LE(c, cost) << guid;
            }
}

// LevelsCliTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class LevelsKillTest : public LevelsCliTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelsKillTest, AfterASigkillTheNextRunFinishesWithNothingOfTheStoredProgressLost) {
    KillThenCarryOn(levels_.Root(), data_, GetParam());
}

// The game's own five levels, with their buy zones and upgrade stations.
class GameLevelsKillTest : public ::testing::TestWithParam<int> {
protected:
    testsupport::TempFolder dir_{"armybase-levels-kill"};
};

// Reads the assets straight from the source tree, while the progress goes to a temporary folder.
TEST_P(GameLevelsKillTest, AfterASigkillTheNextRunFinishesWithNothingOfTheStoredProgressLost) {
    KillThenCarryOn(std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets", dir_ / "data", GetParam());
}

// Milliseconds from spawn to kill. The generated names hold only letters and digits, as GoogleTest
// requires.
INSTANTIATE_TEST_SUITE_P(Moments, GameLevelsKillTest, ::testing::Values(150, 700, 1500),
                         [](const auto& p) { return "After" + std::to_string(p.param) + "ms"; });

INSTANTIATE_TEST_SUITE_P(Moments, LevelsKillTest, ::testing::Values(60, 250, 500),
                         [](const auto& p) { return "After" + std::to_string(p.param) + "ms"; });

}  // namespace
