// Progress across restarts of the game on the same data folder: a half-paid
// zone keeps its remaining price, paid zones come back unlocked at load with
// their buildings and without a camera show.
#include <cstdint>
#include <limits>
#include <string>

#include "SandboxFixture.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "flow/BodyMovement.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/Text.h"
#include "stacks/StackPresenter.h"

namespace sandbox_tests {
namespace {

using Velmor::IdleGame::NormalBuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Examples::BodyMovement;

TEST_F(SandboxTest, HalfPaidZoneShowsItsRemainingPriceAfterARestart) {
    StartGame();
    RunScriptText(kToMoneyTable);
    Step(120);
    RunScriptText(kToFactoryZone);
    auto* zone = Get<NormalBuyZonePresenter>("Factory Buy Zone");
    for (int i = 0; i < 120 && zone->Model()->CurrentCost() > 90; ++i) Step();
    // Walking out takes a few more paying frames; some 50 stay unpaid.
    RunScriptText(R"([{"press": [0, -1], "seconds": 0.8}, {"release": true}])");  // step out
    Step(10);

    const int remaining = zone->Model()->CurrentCost();
    const int wallet = Get<SoftCurrencyHolder>("Player")->Value();
    ASSERT_GT(remaining, 0);
    ASSERT_LT(remaining, 100);
    EXPECT_EQ(wallet, 120 - (100 - remaining));
    EXPECT_EQ(Store().GetString("sandbox-factory-zone"),
              R"({"_dynamicCost":{"_currentCost":)" + std::to_string(remaining) + "}}");

    StartGame();
    Step();
    EXPECT_EQ(Get<NormalBuyZonePresenter>("Factory Buy Zone")->Model()->CurrentCost(), remaining);
    EXPECT_EQ(FindPath("Factory Buy Zone", "View/Price/Cost")->GetComponent<platform::Text>()->GetText(),
              std::to_string(remaining));
    EXPECT_TRUE(FindPath("Factory Buy Zone", "View")->ActiveInHierarchy());
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), wallet);
    EXPECT_FALSE(Find("Ammo Factory")->ActiveSelf());
    EXPECT_FALSE(Find("Barracks")->ActiveSelf());
    // A zone never entered shows its full price.
    EXPECT_EQ(FindPath("Watchtower Buy Zone", "View/Price/Cost")->GetComponent<platform::Text>()->GetText(), "250");
}

TEST_F(SandboxTest, PaidZonesUnlockAtLoadWithTheirBuildingsAndNoCameraShow) {
    StartGame();
    RunScriptText(kToMoneyTable);
    Step(120);
    RunScriptText(kToFactoryZone);
    Step(120);
    RunScriptText(kFactoryZoneToFieldZone);
    RunScriptText(R"([{"wait": 0.4}, {"click": "Field Unlock Button"}, {"wait": 2.5}])");
    ASSERT_TRUE(Find("North Field")->ActiveSelf());
    ASSERT_EQ(Store().GetString("sandbox-field-zone"), R"({"_dynamicCost":{"_currentCost":0}})");

    StartGame();
    Step();
    for (const char* shown : {"Ammo Factory", "Barracks", "Supply Tent", "North Field"})
        EXPECT_TRUE(Find(shown)->ActiveSelf()) << shown;
    EXPECT_FALSE(Find("Watchtower")->ActiveSelf());
    EXPECT_FALSE(FindPath("Factory Buy Zone", "View")->ActiveSelf());
    EXPECT_FALSE(FindPath("Field Buy Zone", "View")->ActiveSelf());
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), 20);

    // No show: the show camera rests at the lowest priority, the player's
    // camera is the one on screen, and nothing of the player is held.
    auto* showCamera = FindPath("Hud", "Camera Rig/Show Camera")->GetComponent<platform::VirtualCamera>();
    auto* playerCamera = FindPath("Hud", "Camera Rig/Player Camera")->GetComponent<platform::VirtualCamera>();
    EXPECT_EQ(showCamera->Priority, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(World().Get<platform::CameraRig>()->LiveCamera(), playerCamera);
    EXPECT_TRUE(Get<StackPresenter>("Player")->CanWork());
    const glm::vec3 before = PlayerPosition();
    script_ = std::make_unique<InputScript>(InputScript::Parse(R"([{"press": [0, -1], "seconds": 1}])", "test"));
    Step(20);
    EXPECT_EQ(Get<BodyMovement>("Player")->MovementSpeed(), 1.0f);
    EXPECT_GT(glm::distance(PlayerPosition(), before), 1.0f);
    const int wallet = Get<SoftCurrencyHolder>("Player")->Value();
    Get<SoftCurrencyHolder>("Player")->Add(10);
    EXPECT_EQ(Get<SoftCurrencyHolder>("Player")->Value(), wallet + 10);
}

}  // namespace
}  // namespace sandbox_tests
