// Upgrade stations on a small level: what they load and store, what they
// push into the barrack and the player, when the spot opens the panel, and
// the data errors they report.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UpgradeLevel.h"
#include "economy/UpgradePanel.h"
#include "flow/BodyMovement.h"
#include "platform/base/SavedJson.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"
#include "stacks/StackPresenter.h"

using namespace upgrades_testing;

namespace {

class StationTest : public testing::Test, public UpgradeLevel {
protected:
    std::vector<std::string> events;  // "Enter" / "Exit" of the barrack station

    void Listen(Upgrader* u) {
        u->Enter.Add(this, [this](Upgrader*) { events.push_back("Enter"); });
        u->Exit.Add(this, [this](Upgrader*) { events.push_back("Exit"); });
    }
};

// ---- stored forms --------------------------------------------------------------

TEST_F(StationTest, FreshStoreWritesNothingAndOneSpeedUpgradeWritesOnlyTheSpeedKeyInKeyOrder) {
    Open(Scene(4), 200);
    EXPECT_FALSE(Store().HasKey("SpeedSaveKey4"));
    EXPECT_FALSE(Store().HasKey("CapacitySaveKey4"));
    EXPECT_EQ(Barrack()->SpeedSaveKey(), "SpeedSaveKey4");
    EXPECT_EQ(Barrack()->CapacitySaveKey(), "CapacitySaveKey4");

    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    Barrack()->Upgrade(Barrack()->SpeedData());

    EXPECT_EQ(Store().GetString("SpeedSaveKey4"),
              R"({"_value":4,"_level":2,"_cost":[150,300,500,0],"_deltaCost":0,"_deltaValue":-1,"_maxLevel":4})");
    EXPECT_FALSE(Store().HasKey("CapacitySaveKey4"));
}

TEST_F(StationTest, RestartReadsTheStoredRecordBackAndPushesItIntoTheSpawner) {
    Open(Scene(4), 1000);
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    Barrack()->Upgrade(Barrack()->SpeedData());
    Barrack()->Upgrade(Barrack()->SpeedData());
    Barrack()->Upgrade(Barrack()->CapacityData());

    Restart(Scene(4));
    EXPECT_EQ(Barrack()->SpeedData()->Level(), 3);
    EXPECT_FLOAT_EQ(Spawner()->TimeBetweenSpawn(), 3.0f);
    EXPECT_EQ(Spawner()->Level(), 3);
    EXPECT_EQ(Spawner()->SquadCount(), 4);
    // The countdown was restarted with the loaded training time.
    EXPECT_FLOAT_EQ(Spawner()->ITimer().TotalTime(), 3.0f);
    EXPECT_GT(Spawner()->ITimer().TimeLeft(), 2.9f);
}

// Two barracks in two levels with the same ID share their upgrades: the
// second level's station, another object in another scene, starts where the
// first one left off.
TEST_F(StationTest, StationsWithTheSameIdShareTheirRecordsAcrossLevels) {
    Open(Scene(7), 500);
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    Barrack()->Upgrade(Barrack()->CapacityData());
    Restart(Replace(Scene(7), {{"\"Barrack Station\"", "\"Other Level Station\""},
                               {"Barrack Station", "Other Level Station"}}));
    EXPECT_EQ(level->Get<BarrackUpgrader>("Other Level Station")->CapacityData()->Level(), 2);
    EXPECT_EQ(Spawner()->SquadCount(), 4);
}

struct BrokenStore {
    const char* name;
    const char* text;
};
void PrintTo(const BrokenStore& c, std::ostream* os) { *os << c.name; }

class StationBrokenStore : public StationTest, public testing::WithParamInterface<BrokenStore> {};

// A damaged record never stops the barrack: it trains from the tuning asset,
// and the stored text stays as it was until an upgrade rewrites it.
TEST_P(StationBrokenStore, StartsFromTheTuningAssetAndKeepsTheStoredText) {
    Open(Scene(4));
    Store().SetString("SpeedSaveKey4", GetParam().text);
    Restart(Scene(4));
    EXPECT_EQ(Barrack()->SpeedData()->Level(), 1);
    EXPECT_FLOAT_EQ(Spawner()->TimeBetweenSpawn(), 5.0f);
    EXPECT_EQ(Store().GetString("SpeedSaveKey4"), GetParam().text);
    EXPECT_TRUE(log.Contains("SpeedSaveKey4")) << log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Records, StationBrokenStore,
    testing::Values(BrokenStore{"NotJson", "{\"_value\":"},
                    BrokenStore{"ShortPriceList", R"({"_value":3,"_level":3,"_cost":[1,2],"_deltaCost":0,"_deltaValue":-1,"_maxLevel":4})"},
                    BrokenStore{"LevelAboveMax", R"({"_value":3,"_level":5,"_cost":[1,2,3,4],"_deltaCost":0,"_deltaValue":-1,"_maxLevel":4})"},
                    BrokenStore{"Empty", "{}"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- buying --------------------------------------------------------------------

TEST_F(StationTest, SpeedUpgradeSpendsThePriceRestartsTheCountdownRefreshesAndLogs) {
    Open(Scene(4), 200);
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    int updates = 0;
    Barrack()->DataUpdated.Add(this, [&](Upgrader*) { ++updates; });
    level->Frames(30);  // part of the training has run
    ASSERT_LT(Spawner()->ITimer().TimeLeft(), 5.0f);

    Barrack()->Upgrade(Barrack()->SpeedData());

    EXPECT_EQ(Wallet()->Value(), 50);
    EXPECT_FLOAT_EQ(Spawner()->TimeBetweenSpawn(), 4.0f);
    EXPECT_EQ(Spawner()->Level(), 2);
    EXPECT_FLOAT_EQ(Spawner()->ITimer().TimeLeft(), 4.0f);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(log.Contains("UpgradeSpeed")) << log.All();
    EXPECT_FALSE(log.Contains("UpgradeCapacity"));
    // The panel refreshed from DataUpdated: the speed row shows the new level.
    EXPECT_EQ(PanelText("Speed/Level"), "Level: 2");
    EXPECT_EQ(PanelText("Speed/Cost"), "300");
}

TEST_F(StationTest, CapacityOfThreePointNineGivesASquadOfThree) {
    dirs.WriteAsset("settings/BarcakDataBase.json",
                    Replace(kDataBase, {{R"("_barackMachineGun": {"_value": 3)", R"("_barackMachineGun": {"_value": 3.9)"}}));
    Open(Scene(4));
    EXPECT_EQ(Spawner()->SquadCount(), 3);
}

// Without a wallet on the spot, a short wallet or at the top level nothing
// is spent, upgraded, stored or pushed.
TEST_F(StationTest, UpgradeDoesNothingWithoutAWalletOnTheSpotShortOfMoneyOrAtTheTop) {
    Open(Scene(4), 120);
    const UpgradableData* speed = Barrack()->SpeedData();
    EXPECT_FALSE(Barrack()->HasMoney(speed));  // nobody on the spot
    Barrack()->Upgrade(speed);
    EXPECT_EQ(speed->Level(), 1);

    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    EXPECT_FALSE(Barrack()->HasMoney(speed));  // 120 < 150
    Barrack()->Upgrade(speed);
    EXPECT_EQ(speed->Level(), 1);
    EXPECT_EQ(Wallet()->Value(), 120);

    const UpgradableData* capacity = Barrack()->CapacityData();
    Barrack()->Upgrade(capacity);  // 100
    EXPECT_EQ(capacity->Level(), 2);
    EXPECT_EQ(Wallet()->Value(), 20);
    StepOff();
    Barrack()->Upgrade(capacity);
    EXPECT_EQ(capacity->Level(), 2);
    EXPECT_FALSE(Store().HasKey("SpeedSaveKey4"));

    // A record that is not one of the station's own is ignored too.
    UpgradableData stranger(1.0f, 3, {0, 0, 0}, 0, 1.0f);
    StepOn("Barrack Station");
    Barrack()->Upgrade(&stranger);
    EXPECT_EQ(stranger.Level(), 1);
}

TEST_F(StationTest, AtTheTopLevelNothingIsSpentEvenWithMoney) {
    Open(Scene(4), 10000);
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    const UpgradableData* capacity = Barrack()->CapacityData();
    Barrack()->Upgrade(capacity);
    Barrack()->Upgrade(capacity);
    ASSERT_EQ(capacity->Level(), 3);
    EXPECT_FALSE(Barrack()->HasSpace(capacity));
    Barrack()->Upgrade(capacity);
    EXPECT_EQ(Wallet()->Value(), 10000 - 100 - 200);
    EXPECT_EQ(capacity->Level(), 3);
}

// ---- the spot ------------------------------------------------------------------

TEST_F(StationTest, EnterOnlyAfterStandingForTheInteractionDelayAndExitOnlyForTheStandingWallet) {
    Open(Scene(4), 0);
    Listen(Barrack());
    WaitForBarrackTrigger();

    Place(At("Barrack Station"));
    level->Frames(18);  // 0.3 s
    StepOff();
    level->Frames(60);
    EXPECT_EQ(events, (std::vector<std::string>{"Exit"}));
    EXPECT_EQ(Barrack()->CurrencyHolder(), nullptr);

    events.clear();
    Place(At("Barrack Station"));
    level->Frames(28);
    EXPECT_TRUE(events.empty());
    level->Frames(6);
    EXPECT_EQ(events, (std::vector<std::string>{"Enter"}));
    EXPECT_EQ(Barrack()->CurrencyHolder(), Wallet());
    EXPECT_EQ(Barrack()->Timer(), nullptr);
}

TEST_F(StationTest, BarrackSpotIsListenedToOnlyThreeSecondsAfterTheLevelStarts) {
    Open(Scene(4), 0);
    Listen(Barrack());
    Place(At("Barrack Station"));  // standing there from the start
    level->Frames(300);
    EXPECT_TRUE(events.empty());
    StepOff();
    StepOn("Barrack Station");
    EXPECT_EQ(events, (std::vector<std::string>{"Enter"}));
}

// The station's delayed start is cancelled when it is disabled before the
// delay ran out: a station switched off stays off the spot.
TEST_F(StationTest, DisabledBarrackStationNeverStartsListening) {
    Open(Scene(4), 0);
    Listen(Barrack());
    level->Frames(60);
    Barrack()->SetEnabled(false);
    level->Frames(300);
    StepOn("Barrack Station");
    EXPECT_TRUE(events.empty());
    StepOff();

    Barrack()->SetEnabled(true);  // a new enable starts a new delay
    level->Frames(190);
    StepOn("Barrack Station");
    EXPECT_EQ(events, (std::vector<std::string>{"Enter"}));
}

// ---- data errors -----------------------------------------------------------------

struct TroopsCase {
    const char* name;
    int troopsType;
};
void PrintTo(const TroopsCase& c, std::ostream* os) { *os << c.name; }

class StationWithoutCapacityRecord : public StationTest, public testing::WithParamInterface<TroopsCase> {};

TEST_P(StationWithoutCapacityRecord, IsAnErrorAtLoadNamingStationAndBarrackAndLeavesTheStationInert) {
    dirs.WriteAsset("templates/Soldier.json", SoldierTemplate(GetParam().troopsType));
    Open(Scene(4), 500);
    EXPECT_TRUE(log.Contains("Barrack Station")) << log.All();
    EXPECT_TRUE(log.Contains("'Barrack'")) << log.All();
    EXPECT_TRUE(log.Contains(GetParam().name)) << log.All();
    EXPECT_EQ(Barrack()->SpeedData(), nullptr);
    EXPECT_EQ(Barrack()->CapacityData(), nullptr);
    Listen(Barrack());
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Spawner()->SquadCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Troops, StationWithoutCapacityRecord,
                         testing::Values(TroopsCase{"Prereload", 3}, TroopsCase{"Reload", 4}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- the player's station ----------------------------------------------------------

TEST_F(StationTest, PlayerStationSetsTheSameCapacityOnEveryPlayerStack) {
    Open(Scene(4), 1000);
    auto stacks = level->Find("Player")->GetComponents<Velmor::IdleGame::PlayerStackPresenter>();
    ASSERT_EQ(stacks.size(), 2u);
    for (auto* s : stacks) EXPECT_EQ(s->Capacity(), 5);
    StepOn("Player Station");
    PlayerStation()->Upgrade(PlayerStation()->CapacityData());
    for (auto* s : stacks) EXPECT_EQ(s->Capacity(), 7);
    EXPECT_EQ(Wallet()->Value(), 950);
    EXPECT_EQ(Store().GetString("CapacitySaveKey9"),
              R"({"_value":7,"_level":2,"_cost":[50,80,130,0],"_deltaCost":7,"_deltaValue":2,"_maxLevel":4})");
    EXPECT_FALSE(log.Contains("UpgradeCapacity"));  // only barrack stations log
}

// Measured over the navmesh: one second of a full push before and after.
TEST_F(StationTest, PlayerWalksFasterAfterASpeedUpgrade) {
    Open(Scene(4), 1000);
    auto* joystick = level->Get<platform::Joystick>("Joystick");
    auto walkOneSecond = [&] {
        Place({-20, 0, -20});
        level->Frames(2);
        const glm::vec3 from = level->Find("Player")->GetTransform()->Position();
        platform::PointerEvent e;
        e.position = {540, 300};
        joystick->OnPointerDown(e);
        e.position = {640, 300};  // full push to the right
        joystick->OnDrag(e);
        level->Frames(60);
        joystick->OnPointerUp(e);
        level->Frames(2);
        return glm::length(level->Find("Player")->GetTransform()->Position() - from);
    };
    const float before = walkOneSecond();
    StepOn("Player Station");
    PlayerStation()->Upgrade(PlayerStation()->SpeedData());
    StepOff();
    level->Get<BarackUpgraderUi>("Panel")->Quit();  // the open panel hides the joystick
    const float after = walkOneSecond();
    EXPECT_NEAR(before, 4.0f, 0.2f);
    EXPECT_NEAR(after, 5.0f, 0.2f);
}

}  // namespace
