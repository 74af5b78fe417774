#include <gtest/gtest.h>

#include <memory>

#include "FieldSetter.h"
#include "model/Timer.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFade.h"
#include "stacks/Extentions.h"
#include "stacks/TimerView.h"

using Velmor::IdleGame::TimerView;
using Velmor::IdleGame::Model::Timer;
using timerview_testing::SetField;

namespace {

constexpr float kFrame = 0.125f;  // exact in binary, so countdowns end on a known frame

// A world-space timer: canvas with a group, a filled image and the view.
struct TimerScene {
    platform::World world;
    platform::Presentation presentation{world};
    platform::GameObject* root = nullptr;
    platform::CanvasGroup* group = nullptr;
    platform::Image* image = nullptr;
    TimerView* view = nullptr;
    Timer timer;

    explicit TimerScene(bool hideAlpha = true, bool enabled = true) {
        world.BeginBatch();  // wire the fields before anything wakes, as the loader does
        root = world.CreateObject("TimerCanvas");
        root->AddComponent<platform::Canvas>()->SetRenderMode(platform::CanvasRenderMode::WorldSpace);
        group = root->AddComponent<platform::CanvasGroup>();
        auto* fill = world.CreateObject("Fill", root->GetTransform());
        image = fill->AddComponent<platform::Image>();
        image->SetType(platform::ImageType::Filled);
        view = root->AddComponent<TimerView>();
        EXPECT_TRUE(SetField(view, "_timerCanvasGroup", root));
        EXPECT_TRUE(SetField(view, "_timerImage", fill));
        EXPECT_TRUE(SetField(view, "_hideAlpha", hideAlpha));
        view->SetEnabled(enabled);
        world.EndBatch();
    }
    // One frame: tweens advance, then the owner ticks its timer.
    void Frame() {
        world.Step(kFrame);
        timer.Tick(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

}  // namespace

TEST(TimerView, FillsFromZeroToOneOverTheCountdownAndEmptiesAtTheEnd) {
    TimerScene s;
    s.view->Init(&s.timer);
    s.timer.Start(1.0f);
    for (int frame = 1; frame <= 7; ++frame) {
        s.Frame();
        EXPECT_FLOAT_EQ(s.image->FillAmount(), frame * kFrame) << "frame " << frame;
    }
    int completed = 0;
    s.timer.Completed.Add(&completed, [&] { ++completed; });
    s.Frame();  // the last tick completes: the fill is emptied for the next run
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(s.image->FillAmount(), 0.0f);
}

TEST(TimerView, FadesInOnStartAndOutWhenTheCountdownEnds) {
    TimerScene s;
    EXPECT_EQ(s.group->Alpha(), 0.0f) << "enabling hides the group";
    s.view->Init(&s.timer);
    s.timer.Start(2.0f);
    s.Frame();
    EXPECT_GT(s.group->Alpha(), 0.0f);
    EXPECT_LT(s.group->Alpha(), 1.0f);
    s.Frames(3);  // the 0.5 s fade is over
    EXPECT_FLOAT_EQ(s.group->Alpha(), 1.0f);
    s.Frames(12);  // 2 s in: completed, the fade out starts with the next frame
    EXPECT_EQ(s.timer.TimeLeft(), 0.0f);
    s.Frame();
    EXPECT_LT(s.group->Alpha(), 1.0f);
    s.Frames(3);
    EXPECT_FLOAT_EQ(s.group->Alpha(), 0.0f);
}

TEST(TimerView, StopFadesOutOnlyWithHideAlphaButAlwaysEmptiesTheFill) {
    for (bool hideAlpha : {true, false}) {
        TimerScene s(hideAlpha);
        s.view->Init(&s.timer);
        s.timer.Start(2.0f);
        s.Frames(6);
        ASSERT_FLOAT_EQ(s.group->Alpha(), 1.0f);
        ASSERT_GT(s.image->FillAmount(), 0.0f);
        s.timer.Stop();
        EXPECT_EQ(s.image->FillAmount(), 0.0f);
        s.Frames(6);
        EXPECT_FLOAT_EQ(s.group->Alpha(), hideAlpha ? 0.0f : 1.0f) << "hideAlpha " << hideAlpha;
    }
}

TEST(TimerView, RestartMidFadeOutKillsTheFadeOutAndFadesBackIn) {
    TimerScene s;
    s.view->Init(&s.timer);
    s.timer.Start(0.5f);
    s.Frames(4);  // completes; the fade out begins
    s.Frame();
    const float fading = s.group->Alpha();
    ASSERT_LT(fading, 1.0f);
    s.timer.Start(1.0f);
    s.Frame();
    EXPECT_GT(s.group->Alpha(), fading);
    s.Frames(5);
    EXPECT_FLOAT_EQ(s.group->Alpha(), 1.0f);
}

TEST(TimerView, HideFadesOutEvenWithoutHideAlpha) {
    TimerScene s(/*hideAlpha=*/false);
    s.view->Init(&s.timer);
    s.timer.Start(5.0f);
    s.Frames(6);
    s.view->Hide();
    EXPECT_EQ(s.image->FillAmount(), 0.0f);
    s.Frames(6);
    EXPECT_FLOAT_EQ(s.group->Alpha(), 0.0f);
}

TEST(TimerView, InitOnARunningTimerShowsNothingUntilItsNextUpdate) {
    TimerScene s;
    s.timer.Start(1.0f);
    s.view->Init(&s.timer);
    s.world.Step(kFrame);
    EXPECT_EQ(s.group->Alpha(), 0.0f);
    s.timer.Tick(kFrame);
    EXPECT_FLOAT_EQ(s.image->FillAmount(), kFrame);
}

TEST(TimerView, InitReplacesTheObservedTimer) {
    TimerScene s;
    Timer other;
    s.view->Init(&other);
    s.view->Init(&s.timer);
    EXPECT_EQ(other.Started.Count(), 0u);
    other.Start(1.0f);
    other.Tick(0.5f);
    EXPECT_EQ(s.image->FillAmount(), 1.0f) << "untouched by the old timer";
    s.timer.Start(1.0f);
    s.timer.Tick(0.25f);
    EXPECT_NEAR(s.image->FillAmount(), 0.25f, 1e-5f);
}

TEST(TimerView, DisabledViewIgnoresItsTimerAndListensOnceAgainWhenEnabled) {
    TimerScene s(/*hideAlpha=*/true, /*enabled=*/false);
    s.view->Init(&s.timer);  // before the view was ever enabled
    s.view->SetEnabled(true);
    EXPECT_EQ(s.timer.Updated.Count(), 1u) << "Init and OnEnable attach the handlers once";
    s.view->SetEnabled(false);
    EXPECT_EQ(s.timer.Updated.Count(), 0u);
    s.timer.Start(1.0f);
    s.timer.Tick(0.5f);
    EXPECT_EQ(s.image->FillAmount(), 1.0f);
    s.view->SetEnabled(true);
    s.timer.Tick(0.25f);
    EXPECT_NEAR(s.image->FillAmount(), 0.75f, 1e-5f);
}

TEST(TimerView, ViewThatOutlivesItsTimerNeverTouchesItAgain) {
    for (bool disabledWhenTimerDies : {false, true}) {
        TimerScene s;
        auto timer = std::make_unique<Timer>();
        s.view->Init(timer.get());
        timer->Start(1.0f);
        if (disabledWhenTimerDies) s.view->SetEnabled(false);
        timer.reset();  // e.g. the owning zone was unloaded first
        s.view->SetEnabled(false);
        s.view->SetEnabled(true);
        s.view->Hide();
        Timer next;
        s.view->Init(&next);  // and it can still be given a new one
        next.Start(1.0f);
        next.Tick(0.5f);
        EXPECT_FLOAT_EQ(s.image->FillAmount(), 0.5f);
        s.world.Destroy(s.root);
        s.world.Step(kFrame);
    }
}

// A timer reset for a pooled owner's next life drops its listeners: the view
// forgets it (re-enabling does not attach again) until its owner gives it one.
TEST(TimerView, AResetTimerIsForgottenUntilTheViewIsGivenATimerAgain) {
    TimerScene s;
    s.view->Init(&s.timer);
    s.timer.Reset();
    EXPECT_EQ(s.timer.Released.Count(), 0u);
    s.view->SetEnabled(false);
    s.view->SetEnabled(true);
    EXPECT_EQ(s.timer.Updated.Count(), 0u);
    s.view->Init(&s.timer);
    EXPECT_EQ(s.timer.Updated.Count(), 1u);
    s.timer.Start(1.0f);
    s.timer.Tick(0.5f);
    EXPECT_NEAR(s.image->FillAmount(), 0.5f, 1e-5f);
}

TEST(TimerView, ViewDestroyedBeforeItsTimerLeavesNoHandlerBehind) {
    Timer timer;
    {
        TimerScene s(/*hideAlpha=*/true, /*enabled=*/false);
        s.view->Init(&timer);  // subscribed while disabled: no OnDisable will come
        s.world.Destroy(s.root);
        s.world.Step(kFrame);
    }
    EXPECT_EQ(timer.Started.Count(), 0u);
    EXPECT_EQ(timer.Completed.Count(), 0u);
    EXPECT_EQ(timer.Released.Count(), 0u);
    timer.Start(1.0f);  // would call into a destroyed view otherwise
    timer.Tick(2.0f);
}

TEST(TimerView, ZeroLengthCountdownNeverShowsAnOddFill) {
    TimerScene s;
    s.view->Init(&s.timer);
    s.timer.Start(0.0f);  // raises Started but stays idle
    s.timer.Tick(kFrame);
    EXPECT_EQ(s.image->FillAmount(), 1.0f) << "no Updated for an idle timer";
    s.timer.Start(-1.0f);  // completes on its first tick
    s.timer.Tick(kFrame);
    EXPECT_GE(s.image->FillAmount(), 0.0f);
    EXPECT_LE(s.image->FillAmount(), 1.0f);
}

TEST(Extentions, FadesSwitchInteractivityAtOnceAndCompleteTheRunningFadeFirst) {
    TimerScene s;
    s.group->SetAlpha(1.0f);
    bool firstDone = false;
    platform::DoFade(s.group, 0.3f, 5.0f).OnComplete([&] { firstDone = true; });

    Extentions::DisableFade(s.group, 0.5f);
    EXPECT_FALSE(s.group->Interactable());
    EXPECT_TRUE(firstDone) << "the running fade is completed with its callback";
    s.Frames(6);
    EXPECT_FLOAT_EQ(s.group->Alpha(), 0.0f);

    Extentions::EnableFade(s.group, 0.5f);
    EXPECT_TRUE(s.group->Interactable());
    s.Frames(2);
    Extentions::EnableFade(s.group, 0.5f);  // again mid-fade: jumps to 1 and fades to 1
    EXPECT_FLOAT_EQ(s.group->Alpha(), 1.0f);
    EXPECT_NO_THROW(Extentions::EnableFade(nullptr, 0.5f));
}
