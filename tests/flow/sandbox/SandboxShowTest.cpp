// Camera shows in the sandbox: opening the north field through the free zone's
// button swings the show camera over to it and holds the player's movement,
// wallet and stacks for exactly the show's delay; a second show started during
// the first is cut short at the first one's end.
#include <cstdint>
#include <limits>

#include "SandboxFixture.h"
#include "economy/CurrencyHolder.h"
#include "flow/BodyMovement.h"
#include "flow/ShowCamera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "stacks/StackPresenter.h"

namespace sandbox_tests {
namespace {

using Velmor::IdleGame::SoftCurrencyHolder;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Examples::BodyMovement;

class SandboxShowTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        StartGame();
        RunScriptText(kStartToFieldZone);
        Step(24);  // the unlock button fades in
        back_ = Get<StackPresenter>("Player");
        wallet_ = Get<SoftCurrencyHolder>("Player");
        movement_ = Get<BodyMovement>("Player");
        showCamera_ = Get<ShowCamera>("Show Camera");
        ASSERT_TRUE(back_ && wallet_ && movement_ && showCamera_);
        ASSERT_FALSE(Find("North Field")->ActiveSelf());
        // Press the button, then hold the joystick to the right the whole time.
        script_ = std::make_unique<InputScript>(InputScript::Parse(
            R"([{"click": "Field Unlock Button"}, {"press": [1, 0], "seconds": 5}])", "show script"));
        Step();
        ASSERT_TRUE(Find("North Field")->ActiveSelf());
        showStart_ = Now() - kFrame;  // the click came before this frame
    }

    float Now() { return World().GetTime().time; }
    bool Held() const { return !back_->CanWork(); }
    platform::VirtualCamera* Shown() { return World().Get<platform::CameraRig>()->LiveCamera(); }
    platform::VirtualCamera* Camera(const char* name) {
        return FindPath("Hud", std::string("Camera Rig/") + name)->GetComponent<platform::VirtualCamera>();
    }
    /// Steps while the player is held; returns the seconds since the show began.
    float StepWhileHeld() {
        for (int i = 0; i < 600 && Held(); ++i) Step();
        return Now() - showStart_;
    }

    StackPresenter* back_ = nullptr;
    SoftCurrencyHolder* wallet_ = nullptr;
    BodyMovement* movement_ = nullptr;
    ShowCamera* showCamera_ = nullptr;
    float showStart_ = 0.0f;
};

TEST_F(SandboxShowTest, ShowHoldsMovementWalletAndStacksForExactlyTheDelay) {
    EXPECT_EQ(showCamera_->Delay(), 2.0f);
    EXPECT_TRUE(Held());
    EXPECT_EQ(Camera("Show Camera")->Priority, std::numeric_limits<std::int32_t>::max());

    Step(30);
    EXPECT_EQ(Shown(), Camera("Show Camera"));
    EXPECT_EQ(movement_->MovementSpeed(), 0.0f);  // the joystick is pushed, yet nobody walks
    const glm::vec3 standing = PlayerPosition();
    wallet_->Add(10);
    EXPECT_EQ(wallet_->Value(), 0);  // a held wallet drops what it is offered
    Step(30);
    EXPECT_EQ(PlayerPosition(), standing);

    EXPECT_NEAR(StepWhileHeld(), showCamera_->Delay(), kFrame * 1.01f);
    EXPECT_EQ(Camera("Show Camera")->Priority, std::numeric_limits<std::int32_t>::min());
    Step(2);
    EXPECT_EQ(Shown(), Camera("Player Camera"));
    EXPECT_EQ(movement_->MovementSpeed(), 1.0f);
    Step(30);
    EXPECT_GT(PlayerPosition().x, standing.x + 1.0f);
    wallet_->Add(10);
    EXPECT_EQ(wallet_->Value(), 10);
}

TEST_F(SandboxShowTest, SecondShowDuringTheFirstEndsAtTheFirstOnesEnd) {
    Step(60);  // one second into the first show
    showCamera_->Show(Find("Watchtower Buy Zone")->GetTransform());
    EXPECT_NEAR(StepWhileHeld(), showCamera_->Delay(), kFrame * 1.01f);
    EXPECT_EQ(Camera("Show Camera")->Priority, std::numeric_limits<std::int32_t>::min());

    // The second show's own resets come later and change nothing.
    for (int i = 0; i < 90; ++i) {
        Step();
        ASSERT_FALSE(Held()) << "held again " << Now() - showStart_ << " s after the first show began";
    }
    EXPECT_EQ(Shown(), Camera("Player Camera"));
    EXPECT_EQ(movement_->MovementSpeed(), 1.0f);
}

// A show that starts while the player stands at the money table: the table
// keeps its bundles while the player is held, and no money vanishes.
TEST_F(SandboxTest, ShowOverTheMoneyTableLosesNoMoney) {
    StartGame();
    auto* table = Get<StackPresenter>("Money Table");
    auto* wallet = Get<SoftCurrencyHolder>("Player");
    auto* back = Get<StackPresenter>("Player");
    auto money = [&] { return table->Count() * 10 + wallet->Value(); };
    Step();
    const int before = money();
    ASSERT_EQ(before, 120);
    RunScriptText(kToMoneyTable);
    Step(6);  // the first bundle or two have gone
    ASSERT_GT(table->Count(), 0);
    ASSERT_LT(table->Count(), 12);

    Get<ShowCamera>("Show Camera")->Show(Find("Watchtower Buy Zone")->GetTransform());
    ASSERT_FALSE(back->CanWork());
    const int onTable = table->Count();
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_EQ(money(), before) << "frame " << i << " of the show";
    }
    EXPECT_EQ(table->Count(), onTable) << "a held player is not served";
    Step(200);  // the show ends; collecting goes on
    EXPECT_TRUE(back->CanWork());
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(wallet->Value(), before);
}

}  // namespace
}  // namespace sandbox_tests
