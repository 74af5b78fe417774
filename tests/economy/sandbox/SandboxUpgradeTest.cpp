// The sandbox's player upgrade station played as a person would: walk onto
// it, buy on the panel that opens, close it, walk on faster; the upgrade
// survives a restart.
//
// scripts/panel.json stages the picture of the open panel (walk onto the
// station and stand there):
//
//     xvfb-run -a -s "-screen 0 1080x1920x24" armybase --scene Sandbox --data-dir /tmp/shot --frames 240
//         --input-script tests/economy/sandbox/scripts/panel.json --screenshot panel.png
#include <string>

#include "battle/FriendlyBotSpawner.h"
#include "economy/CurrencyHolder.h"
#include "economy/PlayerUpgrader.h"
#include "economy/UpgradePanel.h"
#include "flow/sandbox/SandboxFixture.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Text.h"

namespace sandbox_tests {
namespace {

using Velmor::IdleGame::SoftCurrencyHolder;

// From the player's start (0, 0, -4) to the station at (7, 0, -3).
constexpr const char* kToStation = R"([{"press": [1, 0.14], "seconds": 1.35}, {"release": true}, {"wait": 1.0}])";

class SandboxUpgradeTest : public SandboxTest {};

TEST_F(SandboxUpgradeTest, StandingOnThePlayerStationOpensThePanelWhoseButtonsBuyAndClose) {
    StartGame();
    Step();
    Get<SoftCurrencyHolder>("Player")->Add(500);
    RunScriptText(kToStation);
    auto* panel = Get<BarackUpgraderUi>("Window");
    ASSERT_NE(panel->CurrentUpgrader(), nullptr) << "the panel did not open at " << PlayerPosition().x << ", "
                                                 << PlayerPosition().z;
    EXPECT_FALSE(Find("Joystick")->ActiveSelf());

    RunScriptText(R"([{"click": "Buy Speed"}, {"wait": 0.2}, {"click": "Close Upgrades"}, {"wait": 0.5}])");
    auto* station = Get<PlayerUpgrader>("Player Upgrade Station");
    EXPECT_EQ(station->SpeedData()->Level(), 2);
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), 500 - 60);
    EXPECT_FLOAT_EQ(Get<platform::NavMeshAgent>("Player")->speed, 5.75f);
    EXPECT_TRUE(Store().HasKey("SpeedSaveKey100"));
    EXPECT_FALSE(Store().HasKey("CapacitySaveKey100"));
    EXPECT_EQ(panel->CurrentUpgrader(), nullptr);
    EXPECT_TRUE(Find("Joystick")->ActiveSelf());

    StartGame();  // the same data folder
    Step();
    EXPECT_EQ(Get<PlayerUpgrader>("Player Upgrade Station")->SpeedData()->Level(), 2);
    EXPECT_FLOAT_EQ(Get<platform::NavMeshAgent>("Player")->speed, 5.75f);
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), 440);
}

// From the player's start to the barrack's station at (13.6, 0, 5.2); the
// station listens 3 s after the level starts, the walk takes 3.3 s.
constexpr const char* kToBarrackStation =
    R"([{"wait": 0.5}, {"press": [0.829, 0.561], "seconds": 3.3}, {"release": true}, {"wait": 1.0}])";

TEST_F(SandboxUpgradeTest, BarrackTrainsItsSquadAndItsStationBuysCapacityAndGrowsTheBuilding) {
    StartGame();
    Step();
    Get<SoftCurrencyHolder>("Player")->Add(300);
    RunScriptText(kToBarrackStation);
    auto* panel = Get<BarackUpgraderUi>("Window");
    ASSERT_NE(panel->CurrentUpgrader(), nullptr) << "the panel did not open at " << PlayerPosition().x << ", "
                                                 << PlayerPosition().z;
    RunScriptText(R"([{"click": "Buy Capacity"}, {"wait": 0.2}, {"click": "Close Upgrades"}, {"wait": 0.5}])");
    auto* spawner = Get<FriendlyBotSpawner>("Barrack");
    EXPECT_EQ(spawner->SquadCount(), 4);
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), 300 - 120);
    EXPECT_TRUE(FindPath("Barrack", "Building/Stage 1")->ActiveSelf());
    EXPECT_FALSE(FindPath("Barrack", "Building/Stage 0")->ActiveSelf());
    Step(60 * 25);  // the upgrade restarted the countdown: one soldier every 6 s from it
    EXPECT_EQ(spawner->SpawnCount(), 4);
    EXPECT_EQ(FindPath("Barrack", "Soldier Count/Panel/Count")->GetComponent<platform::Text>()->GetText(), "4 / 4");
}

}  // namespace
}  // namespace sandbox_tests
