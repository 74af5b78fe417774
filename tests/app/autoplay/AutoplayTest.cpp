// The autoplay bot playing real scenes headless: the sandbox to the end, a
// small yard (player, money table, buy zones) in variants that test steering
// under a turned camera, paths around walls and goals it cannot reach, and
// the same run twice from the same seed.
#include <gtest/gtest.h>

#include "support/RunArmybase.h"
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/World.h"
#include "support/CaseNames.h"

namespace {

using Json = nlohmann::ordered_json;
using Velmor::IdleGame::BuyZonePresenter;

// Plays whole scenes with the bot and judges them by what zones still cost, the wallet, the goals
// taken up and the lines reported. BotRun owns one game with its bot and steps them in turn.
// Sandbox tests use the game's own assets; yard tests change a scene held in memory, which Start
// writes out and loads, so every change has to be made before Start. The command line tests at the
// end run the program itself and read its output and exit status.
constexpr int kFps = 60;

// Only builds the path and creates nothing. Test name and process id keep tests running side by
// side apart. It needs a running test to ask for the name, which holds for the fixtures' member
// initializers, as a fixture is constructed for each test.
std::filesystem::path TempFolder(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterized tests contain slashes, as in Sides/AutoplayCameraTest, which would
    // otherwise turn into nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() /
           ("armybase_autoplay_" + what + "_" + name + "_" + std::to_string(::getpid()));
}

// One headless game with the bot at the joystick.
class BotRun {
public:
    // A negative savedMoney leaves the wallet to the scene and the data folder. Otherwise the
    // amount is stored between building and starting the game, so the scene begins with it.
    BotRun(const std::filesystem::path& assets, const std::filesystem::path& dataDir, const std::string& scene,
           int savedMoney = -1) {
        GameOptions options;
        options.assets = assets;
        options.dataDir = dataDir;
        options.startScene = scene;
        options.seed = 7;
        options.printSceneLoads = false;
        game_ = std::make_unique<Game>(options);
        if (savedMoney >= 0)
            platform::ISettingsStore::Current()->SetString("SoftCurrency",
                                                           "{\"_value\":" + std::to_string(savedMoney) + "}");
        game_->Start();
        // The bot's report lines are collected for Lines(). The callback holds this, so the object
        // must stay where it is; tests keep it as a local or behind a pointer.
        bot_ = std::make_unique<Autoplay>(*game_, [this](const std::string& line) { lines_.push_back(line); });
    }
    // The bot refers to the game and therefore goes first.
    ~BotRun() {
        bot_.reset();
        game_.reset();
    }

    /// Steps until `stop` holds or `maxFrames` have run; true when it held.
    bool RunUntil(const std::function<bool()>& stop, int maxFrames) {
        // The condition is tested before each frame and again after the last one, so success in
        // the final frame is not missed. With maxFrames 0 it is tested once and nothing is
        // stepped.
        for (int i = 0; i < maxFrames; ++i) {
            if (stop()) return true;
            Frame();
        }
        return stop();
    }
    void Frame() {
        bot_->BeforeFrame();
        // Entered only when the goal changes, which lets a test compare the whole list with a
        // short expected sequence.
        if (goals_.empty() || goals_.back() != bot_->CurrentGoal()) goals_.push_back(bot_->CurrentGoal());
        game_->Step();
    }

    platform::World& World() { return game_->GetWorld(); }
    Autoplay& Bot() { return *bot_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    /// The goals in the order the bot took them up.
    const std::vector<std::string>& Goals() const { return goals_; }

    // Looks the zone up on each call and gives null when the scene has no zone with this id. The
    // model belongs to the running game, so the pointer is not to be kept past the run.
    const Velmor::IdleGame::Model::BuyZone* Zone(const std::string& guid) {
        for (BuyZonePresenter* zone : World().FindComponents<BuyZonePresenter>(true))
            if (zone->GUID() == guid) return zone->Model();
        return nullptr;
    }
    bool Unlocked(const std::string& guid) {
        const auto* zone = Zone(guid);
        // A zone is unlocked once nothing is left to pay. An id that isn't found counts as locked,
        // so a mistyped one fails a test that expects an unlock.
        return zone && zone->CurrentCost() == 0;
    }
    int Money() {
        auto wallets = World().FindComponents<Velmor::IdleGame::SoftCurrencyHolder>();
        return wallets.empty() ? -1 : wallets.front()->Value();
    }
    glm::vec3 PlayerAt() { return World().FindObject("Player")->GetTransform()->Position(); }

private:
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autoplay> bot_;
    std::vector<std::string> lines_;
    std::vector<std::string> goals_;
};

// --- the sandbox ------------------------------------------------------------

class AutoplaySandboxTest : public ::testing::Test {
protected:
    // Also cleared beforehand: a folder left by a run that was cut off could bear the same process
    // id, and its saved progress would be loaded.
    void SetUp() override { std::filesystem::remove_all(dataDir_); }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }
    std::filesystem::path dataDir_ = TempFolder("data");
};

TEST_F(AutoplaySandboxTest, EveryZoneIsUnlockedAndTheSceneReportedDoneWithinThreeMinutes) {
    BotRun run(Game::DefaultAssetsFolder(), dataDir_, "Sandbox");
    // 180 seconds at 60 steps each allow 10800 frames; the run ends as soon as the bot reports the
    // scene done.
    ASSERT_TRUE(run.RunUntil([&] { return run.Bot().SceneDone(); }, 180 * kFps)) << "goals: " << run.Goals().size();

    for (const char* guid : {"sandbox-factory-zone", "sandbox-field-zone", "sandbox-watchtower-zone"}) {
        EXPECT_TRUE(run.Unlocked(guid)) << guid;
        // The saved text is compared exactly, so a change to the save format shows up here as well
        // as a zone that was not paid off.
        EXPECT_EQ(platform::ISettingsStore::Current()->GetString(guid), R"({"_dynamicCost":{"_currentCost":0}})")
            << guid;
    }
    ASSERT_EQ(run.Lines().size(), 1u);
    // rfind with position 0 can only match at the start, so the line must begin with this text.
    EXPECT_EQ(run.Lines()[0].rfind("autoplay: Sandbox done at ", 0), 0u) << run.Lines()[0];
    EXPECT_NE(run.Lines()[0].find(", zones unlocked 3"), std::string::npos) << run.Lines()[0];
    // The watchtower is paid with money from sold ammunition: the whole loop ran.
    for (const char* goal : {"unlock free zone", "collect money", "fetch items", "deliver items", "sell items"})
        EXPECT_NE(std::find(run.Goals().begin(), run.Goals().end(), goal), run.Goals().end()) << goal;
}

TEST_F(AutoplaySandboxTest, TheSameSeedPlaysTheSameRun) {
    // Copies of what is compared, since the game they come from is gone when play returns.
    struct Outcome {
        std::vector<std::string> goals;
        glm::vec3 at;
        int money;
    };
    auto play = [&] {
        // The first run leaves its progress on disk; without this the second would start from that
        // and not from a new game.
        std::filesystem::remove_all(dataDir_);
        BotRun run(Game::DefaultAssetsFolder(), dataDir_, "Sandbox");
        // The condition never holds, so both runs last exactly 3600 frames, whatever the bot
        // achieves.
        run.RunUntil([] { return false; }, 60 * kFps);
        return Outcome{run.Goals(), run.PlayerAt(), run.Money()};
    };
    const Outcome first = play();
    const Outcome second = play();
    // Two runs in which nothing happened would be equal too; this makes sure there is something to
    // compare.
    EXPECT_GT(first.goals.size(), 4u);
    EXPECT_EQ(first.goals, second.goals);
    EXPECT_EQ(first.at, second.at);  // bit for bit: no clock, no unseeded randomness
    EXPECT_EQ(first.money, second.money);
}

// --- the yard: one money table, buy zones, variants ---------------------------

// A scene of tests/app/autoplay/scenes/ with changes, in a private assets
// folder next to the game's own templates and materials.
class AutoplayYardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(assets_);
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(assets_ / "scenes");
        // Linked and not copied; only the scenes folder is private, so what Start writes never
        // reaches the game's own assets. Clearing the folder removes the links and leaves their
        // targets alone.
        for (const char* folder : {"templates", "materials", "animations", "settings", "sounds", "music"})
            std::filesystem::create_directory_symlink(Game::DefaultAssetsFolder() / folder, assets_ / folder);
        std::ifstream in(std::filesystem::path(ARMYBASE_SOURCE_DIR) / "tests/app/autoplay/scenes/Yard.json");
        yard_ = Json::parse(in);
    }
    void TearDown() override {
        std::filesystem::remove_all(assets_);
        std::filesystem::remove_all(dataDir_);
    }

    // The reference points into yard_ and may dangle once another object is added. A name that
    // isn't there throws, so a test can't go on with an unchanged yard.
    Json& Object(const std::string& name) {
        for (Json& o : yard_["objects"])
            if (o["name"] == name) return o;
        throw std::runtime_error("no object " + name);
    }
    /// A wall the navmesh walks round and the player can't cross.
    void AddWall(const std::string& name, glm::vec3 at, glm::vec3 size) {
        yard_["objects"].push_back({{"name", name},
                                    {"transform", {{"position", {at.x, at.y, at.z}}}},
                                    {"components",
                                     {{{"type", "NavMeshObstacle"}, {"fields", {{"size", {size.x, size.y, size.z}}}}},
                                      {{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}}}});
    }
    /// Thick walls on three sides of (x, z), 2 units out; `closed` adds the
    /// fourth. Thicker than the steering's look-ahead, so walking straight at
    /// the zone ends against a wall.
    void WallIn(const std::string& name, float x, float z, bool closed) {
        // Around (6, 6) the west wall is centred on x = 4 and the south wall on z = 4. The length
        // 5.2 is the 4 units between opposite walls plus one thickness of 1.2, so the walls meet
        // at the corners without a gap.
        AddWall(name + " West", {x - 2.0f, 1, z}, {1.2f, 2, 5.2f});
        AddWall(name + " East", {x + 2.0f, 1, z}, {1.2f, 2, 5.2f});
        AddWall(name + " South", {x, 1, z - 2.0f}, {5.2f, 2, 1.2f});
        if (closed) AddWall(name + " North", {x, 1, z + 2.0f}, {5.2f, 2, 1.2f});
    }
    void AddZone(const std::string& name, const std::string& guid, int price, float x, float z) {
        // A copy, which leaves the yard's own zone as it was and stays valid when the list grows
        // below.
        Json zone = Object("Buy Zone");
        zone["name"] = name;
        zone["transform"]["position"] = {x, 0, z};
        // Index 2 is the component holding the zone's fields, so the order of components in
        // Yard.json matters here.
        zone["components"][2]["fields"]["_guid"] = guid;
        zone["components"][2]["fields"]["_totalCost"] = price;
        // Points the trigger at the new object; the copied reference would still name the original
        // zone.
        zone["components"][2]["fields"]["_trigger"]["ref"] = name;
        yard_["objects"].push_back(zone);
    }

    std::unique_ptr<BotRun> Start(int savedMoney = -1) {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before the game reads them.
        std::ofstream(assets_ / "scenes/Yard.json") << yard_.dump(1);
        std::ofstream(assets_ / "scenes/scenes.json") << R"(["Yard"])";
        return std::make_unique<BotRun>(assets_, dataDir_, "Yard", savedMoney);
    }

    std::filesystem::path assets_ = TempFolder("assets");
    std::filesystem::path dataDir_ = TempFolder("data");
    Json yard_;
};

TEST_F(AutoplayYardTest, MoneyIsCollectedFirstThenTheZoneIsPaidOff) {
    auto run = Start();
    ASSERT_TRUE(run->RunUntil([&] { return run->Bot().SceneDone(); }, 40 * kFps));
    EXPECT_TRUE(run->Unlocked("yard-zone"));
    // The exact sequence: the money is fetched in one go, and the bot does not return to the table
    // after starting to pay.
    EXPECT_EQ(run->Goals(), (std::vector<std::string>{"idle", "collect money", "unlock zone", "idle"}));
    // Compares the list with one made of its own first line, which holds only if there is exactly
    // one line; at() throws if there is none.
    EXPECT_EQ(run->Lines(), (std::vector<std::string>{run->Lines().at(0)}));
    EXPECT_NE(run->Lines()[0].find("autoplay: Yard done at "), std::string::npos);
    EXPECT_NE(run->Lines()[0].find(", money 0, zones unlocked 1"), std::string::npos) << run->Lines()[0];
}

TEST_F(AutoplayYardTest, AWalletThatCanPayGoesStraightToTheZone) {
    auto run = Start(150);
    ASSERT_TRUE(run->RunUntil([&] { return run->Unlocked("yard-zone"); }, 20 * kFps));
    // 150 saved less 50 left is the zone's price of 100.
    EXPECT_EQ(run->Money(), 50);
    EXPECT_EQ(std::find(run->Goals().begin(), run->Goals().end(), "collect money"), run->Goals().end());
}

// The camera behind the player on each side: the joystick must be turned the
// inverse way the steering turns it, or the player walks off elsewhere.
class AutoplayCameraTest : public AutoplayYardTest, public ::testing::WithParamInterface<std::array<float, 3>> {};

TEST_P(AutoplayCameraTest, TheZoneIsReachedWhereverTheCameraLooksFrom) {
    const auto offset = GetParam();
    // The second override of Hud carries the camera's offset, so the order of overrides in
    // Yard.json matters.
    Object("Hud")["overrides"][1]["fields"]["_followOffset"] = {offset[0], offset[1], offset[2]};
    auto run = Start(100);
    EXPECT_TRUE(run->RunUntil([&] { return run->Unlocked("yard-zone"); }, 15 * kFps));
}

// Four sides at distance 9.5 and one diagonal, all at height 13.
INSTANTIATE_TEST_SUITE_P(Sides, AutoplayCameraTest,
                         ::testing::Values(std::array<float, 3>{0, 13, -9.5f}, std::array<float, 3>{9.5f, 13, 0},
                                           std::array<float, 3>{0, 13, 9.5f}, std::array<float, 3>{-9.5f, 13, 0},
                                           std::array<float, 3>{6, 13, -6}),
                         [](const auto& p) {
                             // Height is left out of the name because it is the same in each case;
                             // x and z alone keep the names distinct, as the test framework
                             // requires.
                             return "FromX" + testsupport::CaseName(p.param[0]) + "Z" + testsupport::CaseName(p.param[2]);
                         });

TEST_F(AutoplayYardTest, AZoneInAPocketIsReachedRoundItsWalls) {
    // Open to the north only: walking straight at it from the south ends in the wall.
    WallIn("Pocket", 6, 6, false);
    // Starting with the full price sends the bot to the zone without a trip to the table, so the
    // time allowed is for the way round the walls.
    auto run = Start(100);
    EXPECT_TRUE(run->RunUntil([&] { return run->Unlocked("yard-zone"); }, 20 * kFps)) << "player at "
        << run->PlayerAt().x << ", " << run->PlayerAt().z;
}

TEST_F(AutoplayYardTest, AZoneNoPathLeadsToIsLeftForOneThatCanBeReached) {
    // The cheaper zone, tried first, is walled in on every side.
    AddZone("Walled Zone", "yard-walled-zone", 50, -2, 8);
    WallIn("Cage", -2, 8, true);
    // 100 is enough for either zone, so lack of money can't be what keeps the walled one locked.
    auto run = Start(100);
    // The scene counts as done although one zone is still locked, because the bot has nothing left
    // that it can reach.
    ASSERT_TRUE(run->RunUntil([&] { return run->Bot().SceneDone(); }, 60 * kFps));
    EXPECT_TRUE(run->Unlocked("yard-zone"));
    EXPECT_FALSE(run->Unlocked("yard-walled-zone"));
    EXPECT_NE(run->Lines().at(0).find("zones unlocked 1"), std::string::npos) << run->Lines()[0];
}

// --- the command line ---------------------------------------------------------

using CliRun = testsupport::RunResult;
inline CliRun Armybase(const std::string& args) { return testsupport::RunArmybase(args); }

TEST_F(AutoplaySandboxTest, HeadlessAutoplayRunPrintsTheSceneDoneLineAndEndsAtTheFrameCount) {
    // The frame count, not the bot, ends the run: the scene is done somewhere within the 10800
    // frames and the program still plays the rest.
    const CliRun run =
        Armybase("--headless --autoplay --scene Sandbox --seed 3 --frames 10800 --data-dir " + dataDir_.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: Sandbox done at "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("zones unlocked 3"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ran 10800 frames headless"), std::string::npos) << run.output;
}

TEST_F(AutoplaySandboxTest, AutoplayAndAnInputScriptTogetherAreRefused) {
    // x.json is not created by the test. Looking for the word about exclusion shows that the
    // refusal is for the combination of options and not for an absent file.
    const CliRun run = Armybase("--headless --autoplay --input-script x.json --frames 1 --data-dir " + dataDir_.string());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("excludes"), std::string::npos) << run.output;
}

}  // namespace
