// The autoplay bot in a real battle (BattleLevels.h): it heals a soldier that
// falls wounded before its countdown ends, fills a barricade's gaps with
// sandbags, captures the trench asked for, buys upgrades on the panel through
// its buttons and closes it, and presses Next once the reward is paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/autoplay/Autoplay.h"
#include "battle/TranchCapture.h"
#include "economy/BarrackUpgrader.h"
#include "economy/CurrencyHolder.h"
#include "flow/FinishScreen.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/World.h"
#include "platform/ui/Joystick.h"
#include "support/BattleLevels.h"
#include "support/TempFolder.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/Barricade.h"

namespace {

// Plays generated battle levels with the bot and the game taking turns frame by frame, then judges
// the result from the world's components and from the goals the bot went through. Start comes
// first in each test, because it creates the game and the bot that the helpers use. RunUntil does
// the driving: the bot decides, its goal is noted in goals_, the game steps. Tests that cause
// trouble midway clear goals_ first, so that Took answers only for what came after.
constexpr int kFps = 60;

class AutoplayBattleTest : public ::testing::Test {
protected:
    // A negative savedMoney leaves the settings store alone; zero or more is written as the saved
    // wallet, for example 1000 as {"_value":1000}. This happens after the Game is built and before
    // it starts, so the amount is in place when the level begins.
    void Start(const std::string& level, int savedMoney = -1) {
        GameOptions options;
        options.assets = levels_.Root();
        options.dataDir = dir_ / "data";
        options.startScene = level;
        options.seed = 11;
        options.printSceneLoads = false;
        game_ = std::make_unique<Game>(options);
        if (savedMoney >= 0)
            platform::ISettingsStore::Current()->SetString("SoftCurrency",
                                                           "{\"_value\":" + std::to_string(savedMoney) + "}");
        game_->Start();
        // The second argument receives the bot's report lines; these tests drop them and look at
        // goals instead.
        bot_ = std::make_unique<Autoplay>(*game_, [](const std::string&) {});
    }
    // The bot was built on *game_, so it is destroyed first. Both are gone before the level files'
    // folder goes with the fixture's members.
    void TearDown() override {
        bot_.reset();
        game_.reset();
    }

    /// Steps until `stop` holds or `seconds` of game time went by; true when it held.
    bool RunUntil(const std::function<bool()>& stop, float seconds) {
        // 10 seconds make 600 rounds. The condition is tested before each frame and once more
        // after the last, so one that comes true in the final step still counts.
        for (int i = 0; i < static_cast<int>(seconds * kFps); ++i) {
            if (stop()) return true;
            bot_->BeforeFrame();
            // Noted after BeforeFrame, so it is the goal this step is played with. Repeats in a
            // row collapse into one entry; a goal taken up again later is entered again.
            if (goals_.empty() || goals_.back() != bot_->CurrentGoal()) goals_.push_back(bot_->CurrentGoal());
            game_->Step();
        }
        return stop();
    }
    bool Took(const std::string& goal) const { return std::find(goals_.begin(), goals_.end(), goal) != goals_.end(); }

    platform::World& World() { return game_->GetWorld(); }
    template <class T>
    T* Find(const std::string& path) {
        for (T* t : World().FindComponents<T>(true))
            if (t->GetGameObject()->Path() == path) return t;
        return nullptr;
    }
    /// A friendly soldier standing in the line, not invulnerable, or null.
    Velmor::IdleGame::FriendlyBot* SoldierInTheLine() {
        for (auto* bot : World().FindComponents<Velmor::IdleGame::FriendlyBot>())
            if (!bot->IsDying() && bot->HealthPublic() && !bot->HealthPublic()->IsInvulnerable() && bot->InBattle())
                return bot;
        return nullptr;
    }
    int Money() {
        // -1 tells a scene without a wallet from an empty wallet, which gives 0.
        auto wallets = World().FindComponents<Velmor::IdleGame::SoftCurrencyHolder>();
        return wallets.empty() ? -1 : wallets.front()->Value();
    }

    testsupport::TempFolder dir_{"armybase-autoplay-battle"};
    // Built from dir_, so it has to stay declared after it.
    testsupport::BattleLevels levels_{dir_ / "assets", 5};
    std::unique_ptr<Game> game_;
    std::unique_ptr<Autoplay> bot_;
    std::vector<std::string> goals_;
};

TEST_F(AutoplayBattleTest, AWoundedSoldierIsHealedBeforeItsCountdownEnds) {
    Start("Level_3");
    Velmor::IdleGame::FriendlyBot* soldier = nullptr;
    // The condition also stores its find: the run stops on the first frame with a fitting soldier,
    // and the pointer is used before another step is taken.
    ASSERT_TRUE(RunUntil([&] { return (soldier = SoldierInTheLine()) != nullptr; }, 60.0f));
    // The soldier may be destroyed while the game steps, so from here on it is watched through a
    // Ref that can be tested, not through the raw pointer.
    platform::Ref<Velmor::IdleGame::FriendlyBot> wounded(soldier);
    soldier->HealthPublic()->TakeDamage(10000.0f);
    ASSERT_TRUE(soldier->IsDying());
    goals_.clear();
    // The countdown is 10 s; a kit is fetched and brought within it.
    ASSERT_TRUE(RunUntil([&] { return !wounded || !wounded->IsDying(); }, 10.0f));
    // The wait ends both when the soldier is healed and when it is gone; this tells the two apart.
    ASSERT_TRUE(wounded) << "the soldier died";
    EXPECT_FALSE(wounded->HealthPublic()->IsDead());
    EXPECT_TRUE(Took("heal soldier"));
}

TEST_F(AutoplayBattleTest, ABarricadeWithGapsIsFilledWithSandbags) {
    Start("Level_1");
    // The condition never holds, so this plays the full 20 seconds, 1200 frames, before the
    // barricade is damaged.
    RunUntil([] { return false; }, 20.0f);
    auto* builder = Find<BarricadeBuilder>("Friendly Line 0/Barricade");
    ASSERT_NE(builder, nullptr);
    builder->Crash(4);
    // Without a gap the wait below would succeed at once and show nothing.
    ASSERT_GT(builder->InactiveCount(), 0);
    goals_.clear();
    EXPECT_TRUE(RunUntil([&] { return builder->InactiveCount() == 0; }, 40.0f))
        << builder->InactiveCount() << " gaps left";
    EXPECT_TRUE(Took("fetch supplies") || Took("resupply"));
}

TEST_F(AutoplayBattleTest, TheTrenchAskedForIsCapturedAndTheLevelFinished) {
    Start("Level_1");
    auto* capture = Find<TranchCapture>("Friendly Line 1/Capture");
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(RunUntil([&] { return capture->GetState() == TranchCapture::State::Requested; }, 120.0f));
    EXPECT_TRUE(RunUntil([&] { return capture->GetState() == TranchCapture::State::Captured; }, 15.0f));
    EXPECT_TRUE(Took("capture trench"));
    // On to the finish: Next only once the reward is in the wallet.
    bool loaded = false;
    // Stays -1 if the screen is never seen open while the bot is heading for Next.
    int creditedBeforeNext = -1;
    game_->Scenes().SceneLoaded.Add(this, [&](const std::string& name, int) { loaded = name == "Level_2"; });
    ASSERT_TRUE(RunUntil(
        [&] {
            // The stop condition doubles as a probe: before each frame it keeps the highest
            // credited amount seen with that goal active. The screen is looked up anew each time,
            // since loading a scene can replace it.
            if (auto* screen = World().FindComponents<FinishScreen>().empty()
                                   ? nullptr
                                   : World().FindComponents<FinishScreen>().front();
                screen && screen->IsOpen() && bot_->CurrentGoal() == "next level")
                creditedBeforeNext = std::max(creditedBeforeNext, screen->Credited());
            return loaded;
        },
        240.0f));
    // The handler refers to locals of this test, while the game lives on until TearDown.
    game_->Scenes().SceneLoaded.RemoveCallable(this);
    EXPECT_EQ(creditedBeforeNext, 70);  // 7 enemies, 10 a kill
}

TEST_F(AutoplayBattleTest, UpgradesAreBoughtOnThePanelThroughItsButtonsAndThePanelClosed) {
    Start("Level_1", 1000);
    auto* station = Find<BarrackUpgrader>("Barrack/Upgrade Station");
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(RunUntil([&] { return station->CapacityData()->Level() >= 2 && station->SpeedData()->Level() >= 2; },
                         60.0f));
    EXPECT_TRUE(Took("buy upgrade"));
    EXPECT_TRUE(Took("buy on upgrade panel"));
    // Either goal means the bot is still busy with the panel, so both must be over before the
    // state left behind is checked.
    ASSERT_TRUE(RunUntil([&] { return bot_->CurrentGoal() != "buy on upgrade panel" && bot_->CurrentGoal() != "close upgrade panel"; }, 10.0f));
    // What was bought was paid, level by level, and saved.
    EXPECT_LT(Money(), 1000);
    EXPECT_TRUE(platform::ISettingsStore::Current()->HasKey(station->CapacitySaveKey()));
    EXPECT_TRUE(Took("close upgrade panel"));
    auto* joystick = Find<platform::Joystick>("Hud/Screen/Joystick");
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->IsActiveAndEnabled());  // the panel gave it back
}

}  // namespace
