// The upgrade panel on a small level, clicked through the UI's pointer
// routing as a player would: what its rows show, what a click buys, the
// joystick while it is open, its pop-in and pop-out; and the barrack's
// building stage and soldier counter.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UpgradeLevel.h"
#include "economy/BarrackDisplays.h"
#include "economy/UpgradePanel.h"
#include "flow/BodyMovement.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"

using namespace upgrades_testing;

namespace {

// Screen points of the panel's parts (1080 × 1920, the panel 800 × 600 in the middle).
constexpr glm::vec2 kSpeedButton{540, 1100};
constexpr glm::vec2 kCapacityButton{540, 850};
constexpr glm::vec2 kQuitButton{540, 690};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};

class PanelTest : public testing::Test, public UpgradeLevel {
protected:
    BarackUpgraderUi* Panel() { return level->Get<BarackUpgraderUi>("Panel"); }
    platform::Transform* PanelTransform() { return level->Find("Panel")->GetTransform(); }
    platform::Joystick* Joystick() { return level->Get<platform::Joystick>("Joystick"); }
    platform::Text* Text(const std::string& path) {
        return platform::FindBelow(level->Find("Panel"), path)->GetComponent<platform::Text>();
    }
    bool Clickable(const std::string& row) {
        return platform::FindBelow(level->Find("Panel"), row)->GetComponent<platform::Button>()->IsInteractable();
    }
    void Click(glm::vec2 at) {
        level->ui.Events().Click(at);
        level->Frames(1);
    }
    /// Opens the panel at the barrack and waits out the pop-in.
    void OpenAtBarrack(int wallet) {
        Open(Scene(), wallet);
        WaitForBarrackTrigger();
        StepOn("Barrack Station");
        level->Frames(20);
    }
};

TEST_F(PanelTest, RowsShowLevelAndPriceAndGoRedAndUnclickableWhenTheWalletIsShort) {
    OpenAtBarrack(400);
    ASSERT_EQ(Panel()->CurrentUpgrader(), Barrack());
    EXPECT_EQ(Text("Speed/Level")->GetText(), "Level: 1");
    EXPECT_EQ(Text("Speed/Cost")->GetText(), "150");
    EXPECT_EQ(Text("Speed/Cost")->Color(), kWhite);
    EXPECT_TRUE(Clickable("Speed"));

    Click(kSpeedButton);  // 400 - 150
    EXPECT_EQ(Wallet()->Value(), 250);
    // Level 2 of 4, price 300, wallet 250.
    EXPECT_EQ(Text("Speed/Level")->GetText(), "Level: 2");
    EXPECT_EQ(Text("Speed/Cost")->GetText(), "300");
    EXPECT_EQ(Text("Speed/Cost")->Color(), kRed);
    EXPECT_FALSE(Clickable("Speed"));
    Click(kSpeedButton);
    EXPECT_EQ(Wallet()->Value(), 250);

    // The other row was refreshed against the lowered wallet too.
    EXPECT_EQ(Text("Capacity/Cost")->GetText(), "100");
    EXPECT_EQ(Text("Capacity/Cost")->Color(), kWhite);
    Click(kCapacityButton);  // 250 - 100
    EXPECT_EQ(Wallet()->Value(), 150);
    EXPECT_EQ(Text("Capacity/Level")->GetText(), "Level: 2");
    EXPECT_EQ(Text("Capacity/Cost")->GetText(), "200");
    EXPECT_EQ(Text("Capacity/Cost")->Color(), kRed);
    EXPECT_FALSE(Clickable("Capacity"));
}

TEST_F(PanelTest, TopLevelReadsMaxAndIsNotClickableWhateverTheWallet) {
    OpenAtBarrack(100000);
    for (int i = 0; i < 3; ++i) Click(kSpeedButton);
    EXPECT_EQ(Barrack()->SpeedData()->Level(), 4);
    EXPECT_EQ(Text("Speed/Level")->GetText(), "Level: Max!");
    EXPECT_EQ(Text("Speed/Cost")->GetText(), "Max!");
    EXPECT_FALSE(Clickable("Speed"));
    const int wallet = Wallet()->Value();
    Click(kSpeedButton);
    EXPECT_EQ(Wallet()->Value(), wallet);
}

TEST_F(PanelTest, JoystickIsHiddenWhileOpenAndAtRestAfterQuit) {
    Open(Scene(), 0);
    WaitForBarrackTrigger();
    // The player holds the joystick pushed while standing on the spot (the
    // steering is paused so the push does not walk it off again).
    level->Get<Velmor::IdleGame::Examples::BodyMovement>("Player")->Pause();
    platform::PointerEvent e;
    e.position = {540, 200};
    Joystick()->OnPointerDown(e);
    e.position = {640, 200};
    Joystick()->OnDrag(e);
    ASSERT_NE(Joystick()->Direction(), glm::vec2(0.0f));
    StepOn("Barrack Station");
    EXPECT_FALSE(Joystick()->GetGameObject()->ActiveSelf());

    level->Frames(20);
    Click(kQuitButton);
    EXPECT_TRUE(Joystick()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Joystick()->Direction(), glm::vec2(0.0f));
    EXPECT_FALSE(Joystick()->IsHeld());
    EXPECT_EQ(Panel()->CurrentUpgrader(), nullptr);
    level->Frames(20);
    EXPECT_EQ(PanelTransform()->LocalScale(), glm::vec3(0.0f));
}

// The pop-in runs to its end (overshoot 1.2 at 0.2 s, resting size at
// 0.3 s) before the pop-out asked in its first frame shrinks it to 0.
TEST_F(PanelTest, QuitDuringThePopInFinishesItThenPopsOut) {
    Open(Scene(), 0);
    EXPECT_EQ(PanelTransform()->LocalScale(), glm::vec3(0.0f));
    WaitForBarrackTrigger();
    std::vector<float> scales;
    Barrack()->Enter.Add(this, [&](Upgrader*) { Panel()->Quit(); });
    Place(At("Barrack Station"));
    for (int i = 0; i < 90; ++i) {
        level->Frames(1);
        scales.push_back(PanelTransform()->LocalScale().x);
    }
    const auto peak = std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(*peak, 1.2f, 1e-4f);
    // After the peak it settles at 1 before it shrinks.
    const auto settled = std::find_if(peak, scales.end(), [](float s) { return std::abs(s - 1.0f) < 1e-4f; });
    ASSERT_NE(settled, scales.end());
    EXPECT_TRUE(std::is_sorted(settled, scales.end(), std::greater<float>()));
    EXPECT_EQ(scales.back(), 0.0f);
}

// ---- the barrack's displays ----------------------------------------------------

TEST_F(PanelTest, BuildingStageFollowsTheSumOfBothLevels) {
    Open(Scene(), 100000);
    auto* look = level->Get<UpgradeLevels>("Barrack Look");
    EXPECT_EQ(look->Shown(), 0);
    EXPECT_TRUE(level->Find("Stage 0")->ActiveSelf());
    EXPECT_FALSE(level->Find("Stage 1")->ActiveSelf());
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    Barrack()->Upgrade(Barrack()->SpeedData());
    Barrack()->Upgrade(Barrack()->SpeedData());
    Barrack()->Upgrade(Barrack()->CapacityData());
    // Speed level 3 and capacity level 2: entry 3.
    EXPECT_EQ(look->Shown(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(level->Find("Stage " + std::to_string(i))->ActiveSelf(), i == 3) << "stage " << i;
}

TEST_F(PanelTest, ShortStageListIsReportedAtLoadAndTheLastStageShowsPastItsEnd) {
    Open(Scene(4, 9, 3), 100000);  // 4 + 3 - 1 = 6 stages needed
    EXPECT_TRUE(log.Contains("Barrack Look")) << log.All();
    EXPECT_TRUE(log.Contains("'_levels'")) << log.All();
    WaitForBarrackTrigger();
    StepOn("Barrack Station");
    for (int i = 0; i < 3; ++i) Barrack()->Upgrade(Barrack()->SpeedData());
    EXPECT_EQ(level->Get<UpgradeLevels>("Barrack Look")->Shown(), 2);
    EXPECT_TRUE(level->Find("Stage 2")->ActiveSelf());
}

TEST_F(PanelTest, SoldierCounterShowsLivingSoldiersOverCapacity) {
    Open(Scene(), 0);
    EXPECT_EQ(level->Get<platform::Text>("Counter")->GetText(), "0 / 3");
    level->Frames(5 * 60 + 2);  // the first training
    EXPECT_EQ(level->Get<platform::Text>("Counter")->GetText(), "1 / 3");
}

}  // namespace
