// The countdown above a wounded soldier: a fill that empties as the death
// countdown runs, fades in and out, and turns to face the camera.
#include <cmath>

#include <gtest/gtest.h>

#include "model/Timer.h"
#include "platform/camera/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "stacks/zones/ItemFlowScene.h"
#include "units/DeathTimerView.h"

using namespace itemflow_testing;
using Velmor::IdleGame::DeathTimerView;
using Velmor::IdleGame::Model::Timer;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so countdowns end on a known frame

class DeathTimerViewTest : public ::testing::Test {
protected:
    void Build(bool hideAlpha = true, bool cameraFirst = true) {
        if (cameraFirst) s.Add<platform::Camera>(s.Object("Camera", kCamera));
        auto* view = s.Object("Countdown", kView);
        group = view->AddComponent<platform::CanvasGroup>();
        image = s.Object("Fill", kView, view)->AddComponent<platform::Image>();
        skull = s.Object("Skull", kView, view)->AddComponent<platform::Image>();
        if (!cameraFirst) s.Add<platform::Camera>(s.Object("Camera", kCamera));
        countdown = s.Add<DeathTimerView>(view, std::string(R"({"_timerCanvasGroup": {"ref": "Countdown"},
            "_timerImage": {"ref": "Countdown/Fill"}, "_skullImage": {"ref": "Countdown/Skull"}, "_hideAlpha": )") +
                                                    (hideAlpha ? "true" : "false") + "}");
        s.Wake();
        skull->SetFillAmount(1.0f);
        countdown->Init(&timer);
    }
    // One frame: tweens advance, then the owner ticks its countdown.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            s.world.Step(kStep);
            timer.Tick(kStep);
        }
    }

    static constexpr glm::vec3 kCamera{0, 6, -8};
    static constexpr glm::vec3 kView{2, 1, 4};
    // The timers outlive the scene, as their owners do in the game.
    Timer timer;
    Timer other;
    ItemFlowScene s;
    DeathTimerView* countdown = nullptr;
    platform::CanvasGroup* group = nullptr;
    platform::Image* image = nullptr;
    platform::Image* skull = nullptr;
};

}  // namespace

TEST_F(DeathTimerViewTest, FillShowsTheShareLeftAndEverythingFadesOutAtTheEnd) {
    Build();
    EXPECT_EQ(group->Alpha(), 0.0f) << "hidden until the countdown starts";
    timer.Start(10.0f);
    Frames(4);  // 0.5 s: the fade-in is over
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    Frames(16);  // 2.5 s
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(countdown->DeathFillAmount(), 0.75f);

    Frames(60);  // 10 s: completed
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(skull->FillAmount(), 0.0f);
    Frames(2);
    EXPECT_GT(group->Alpha(), 0.0f) << "fades over half a second";
    Frames(2);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(DeathTimerViewTest, HideDuringTheFadeInFadesOutFromTheAlphaReachedWhateverHideAlphaSays) {
    Build(/*hideAlpha=*/false);
    timer.Start(10.0f);
    Frames(2);
    const float reached = group->Alpha();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    countdown->Hide();
    EXPECT_EQ(skull->FillAmount(), 0.0f);
    Frames(1);
    EXPECT_LT(group->Alpha(), reached) << "the fade-in no longer runs";
    Frames(4);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(DeathTimerViewTest, StoppedCountdownKeepsTheGroupShownWithoutHideAlphaButEmptiesTheFills) {
    Build(/*hideAlpha=*/false);
    timer.Start(10.0f);
    Frames(8);
    timer.Stop();
    Frames(8);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_EQ(skull->FillAmount(), 0.0f);
}

// A level may list the soldier's countdown before the camera; the camera is
// known only once it is enabled, after the view was created.
class DeathTimerViewFacingTest : public DeathTimerViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeathTimerViewFacingTest, EachUpdateTurnsTheViewAlongTheCamerasLineOfSight) {
    Build(/*hideAlpha=*/true, /*cameraFirst=*/GetParam());
    timer.Start(10.0f);
    Frames(1);
    const glm::vec3 sight = glm::normalize(kView - kCamera);
    const glm::vec3 forward = countdown->GetTransform()->Forward();
    EXPECT_NEAR(forward.x, sight.x, 1e-4f);
    EXPECT_NEAR(forward.y, sight.y, 1e-4f);
    EXPECT_NEAR(forward.z, sight.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(CameraListedBeforeOrAfter, DeathTimerViewFacingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "CameraFirst" : "CameraAfterTheView"; });

TEST_F(DeathTimerViewTest, ViewOfAnotherTimerNoLongerHearsTheFirst) {
    Build();
    countdown->Init(&other);
    timer.Start(10.0f);
    Frames(4);
    EXPECT_EQ(group->Alpha(), 0.0f);
    other.Start(4.0f);
    Frames(8);
    other.Tick(kStep);
    EXPECT_GT(group->Alpha(), 0.0f);
}

// The wounded state hands its countdown over on creation, which can come
// before the view's own enable: the view must still hear each event once,
// and nothing once it is disabled.
TEST_F(DeathTimerViewTest, ViewGivenItsTimerBeforeItIsEnabledStopsHearingItWhenDisabled) {
    Build();
    countdown->SetEnabled(false);
    countdown->Init(&other);
    countdown->SetEnabled(true);
    countdown->SetEnabled(false);
    image->SetFillAmount(0.5f);
    other.Start(4.0f);
    Frames(4);
    other.Tick(kStep);
    EXPECT_EQ(group->Alpha(), 0.0f) << "a disabled view does not fade in";
    EXPECT_EQ(image->FillAmount(), 0.5f) << "a disabled view leaves the fill alone";
}
