// Trench capture: the point opens only for its wave, the countdown runs while
// the player stands in it and resumes after a step out, the pieces vanish in
// step with the live countdown, the marker follows, the line is captured
// only at the end, and the player still inside is let out.
#include <cmath>

#include "battle/front/FrontFixture.h"

using namespace front_testing;

namespace {

/// Wave 0 fought and cleared: capture point 1 is requested.
class CaptureTest : public FrontFixture {
protected:
    // Brings the front to the moment capture point 1 is asked for. The state is checked straight
    // after the kills, with no frame between, so the request must come from inside the clearing
    // call. The listeners are added before the player is moved, so they see the first countdown
    // from its start. Until this has run, view and image are null and EnabledParts cannot be used.
    void ClearWaveZero(FrontOptions o = {}) {
        Build(o);
        WaitForSpawns(3);
        KillAllSpawned();
        ASSERT_EQ(capture1->GetState(), TranchCapture::State::Requested);
        s.Frames(2);
        view = platform::FindByPath(s.world.Roots(), "Capture1View")->GetComponent<CaptureView>();
        image = platform::FindByPath(s.world.Roots(), "Capture1Marker")->GetComponent<platform::Image>();
        // The value is the share of the current stay's time still left: it starts near 1 and falls
        // towards 0.
        view->Updated.Add(this, [this](float f) { remaining.push_back(f); });
        // Counts stays, not captures: stepping out and in again raises it a second time for the
        // same point.
        capture1->Started.Add(this, [this] { ++started; });
        capture1->Finished.Add(this, [this] { ++captured; });
    }
    int EnabledParts() const {
        int n = 0;
        for (const auto& p : view->Parts()) n += p->IsEnabled() ? 1 : 0;
        return n;
    }

    CaptureView* view = nullptr;
    platform::Image* image = nullptr;
    std::vector<float> remaining;
    int started = 0, captured = 0;
};

}  // namespace

TEST_F(CaptureTest, OnlyThePointOfTheWaveToComeOpensAndShowsItsPieces) {
    ClearWaveZero();
    EXPECT_EQ(EnabledParts(), 4);
    EXPECT_EQ(captureFinish->GetState(), TranchCapture::State::Dormant);
    auto* finishView = platform::FindByPath(s.world.Roots(), "CaptureFinishView");
    for (auto* part : finishView->GetComponentsInChildren<TranchPart>()) {
        EXPECT_FALSE(part->IsEnabled());
        EXPECT_EQ(part->GetTransform()->LocalScale(), glm::vec3(0.0f)) << "hidden";
    }
    EXPECT_FALSE(captureFinish->GetComponent<platform::Collider>()->Enabled()) << "its volume stays off";
}

TEST_F(CaptureTest, StandingInThePointBeforeItIsAskedForDoesNothing) {
    Build();
    StandIn(capture1);
    // Longer than the 2 s capture delay, so a countdown started by mistake would have ended and
    // captured F1 by now.
    s.Seconds(3);
    EXPECT_EQ(capture1->GetState(), TranchCapture::State::Dormant);
    EXPECT_EQ(capture1->GetTimer(), nullptr);
    EXPECT_FALSE(lines["F1"]->Captured());
}

TEST_F(CaptureTest, FourPiecesVanishAtAboutZeroHalfOneAndOneAndAHalfSeconds) {
    ClearWaveZero();
    std::vector<int> vanishedAt;
    int frame = 0, lastEnabled = EnabledParts();
    StandIn(capture1);
    while (captured == 0 && frame < 300) {
        s.Frames(1);
        ++frame;
        // Adds one entry per piece gone, so two pieces lost in one frame would show as the same
        // frame twice and the size check below still counts pieces.
        for (int n = EnabledParts(); lastEnabled > n; --lastEnabled) vanishedAt.push_back(frame);
    }
    ASSERT_EQ(vanishedAt.size(), 4u);
    // The player's entry is seen in the first physics step; the count starts there.
    const int t0 = vanishedAt[0];
    EXPECT_LE(t0, 3);
    // 2 s shared by 4 pieces is 0.5 s, or 30 frames at 60 a second. The first piece goes as the
    // count starts, so the last goes at 90 and leaves 30 more frames before the capture at 120.
    EXPECT_NEAR(vanishedAt[1] - t0, 30, 2);
    EXPECT_NEAR(vanishedAt[2] - t0, 60, 2);
    EXPECT_NEAR(vanishedAt[3] - t0, 90, 2);
    EXPECT_NEAR(frame - t0, 120, 2) << "captured after 2 s";
}

TEST_F(CaptureTest, SteppingOutAfterOneAndAHalfSecondsLeavesHalfASecondForTheNextStay) {
    ClearWaveZero();
    StandIn(capture1);
    ASSERT_TRUE(s.StepUntil([&] { return started == 1; }));
    s.Seconds(1.5f);
    StepOut();
    s.Frames(3);
    EXPECT_NEAR(capture1->TimeLeft(), 0.5f, 0.05f);
    EXPECT_EQ(captured, 0);
    // With 1.5 of the 2 s used, the fill stands near 0.75.
    EXPECT_GT(image->FillAmount(), 0.7f);
    s.Seconds(3);
    EXPECT_EQ(captured, 0) << "paused while outside";
    EXPECT_FALSE(lines["F1"]->Captured());

    // Drops the first stay's values, so that front() below is the first value of the second stay.
    remaining.clear();
    StandIn(capture1);
    ASSERT_TRUE(s.StepUntil([&] { return started == 2; }));
    s.Frames(1);
    ASSERT_FALSE(remaining.empty()) << "the view follows the new stay's timer";
    EXPECT_GT(remaining.front(), 0.9f) << "the fraction starts again from 1";
    EXPECT_LT(image->FillAmount(), 0.7f) << "the marker's fill falls back towards 0";
    ASSERT_TRUE(s.StepUntil([&] { return captured == 1; }, 1.0f));
    EXPECT_NEAR(remaining.size(), 30, 3) << "another 0.5 s";
    EXPECT_NEAR(image->FillAmount(), 1.0f, 0.05f) << "and rises to 1 again within it";
    EXPECT_TRUE(lines["F1"]->Captured());
    EXPECT_EQ(EnabledParts(), 0);
}

TEST_F(CaptureTest, CaptureLetsThePlayerStillInsideLeaveAndStartsNoFurtherCountdown) {
    ClearWaveZero();
    auto* trigger = capture1->GetComponent<Velmor::IdleGame::SoftCurrencyHolderTrigger>();
    int exits = 0;
    trigger->Exit.Add(this, [&](SoftCurrencyHolder* who) { exits += who == player ? 1 : 0; });
    StandIn(capture1);
    ASSERT_TRUE(s.StepUntil([&] { return started == 1; }));
    // This wait has to run out: 1 s is less than the 2 s delay, so false is the right answer and
    // the countdown is now about halfway.
    ASSERT_TRUE(s.StepUntil([&] { return captured == 1; }, 1.0f) == false);
    EXPECT_FALSE(lines["F1"]->Captured()) << "the line moves only after the capture";
    ASSERT_TRUE(s.StepUntil([&] { return captured == 1; }, 3.0f));
    EXPECT_TRUE(lines["F1"]->Captured());
    // The player has not moved, so this exit comes from the capture itself.
    EXPECT_EQ(exits, 1) << "reported as leaving";
    EXPECT_EQ(capture1->TimeLeft(), 0.0f);
    s.Seconds(1);
    // A real step out and back in, then 3 s, more than a whole delay: a captured point must not
    // count again.
    StepOut();
    s.Frames(3);
    StandIn(capture1);
    s.Seconds(3);
    EXPECT_EQ(started, 1) << "no further countdown";
    EXPECT_EQ(captured, 1);
}

TEST_F(CaptureTest, PointWithoutPiecesCountsDownWithoutNaN) {
    ClearWaveZero({.partsPerCapture = 0});
    // No pieces means a share of 0 out of 0, which has to come out as 0 and not as NaN.
    EXPECT_EQ(view->GetEnabledPercent(), 0.0f);
    Capture(capture1);
    ASSERT_FALSE(remaining.empty());
    for (float f : remaining) EXPECT_TRUE(std::isfinite(f));
    EXPECT_TRUE(std::isfinite(image->FillAmount()));
    EXPECT_TRUE(lines["F1"]->Captured());
}

TEST_F(CaptureTest, CaptureSwitchesTheTrenchsSceneElements) {
    ClearWaveZero();
    auto* opened = platform::FindByPath(s.world.Roots(), "Opened");
    auto* closed = platform::FindByPath(s.world.Roots(), "Closed");
    // Without this check the test could pass with Opened active from the start.
    ASSERT_FALSE(opened->ActiveSelf());
    Capture(capture1);
    EXPECT_TRUE(opened->ActiveSelf());
    EXPECT_FALSE(closed->ActiveSelf());
    EXPECT_TRUE(platform::FindByPath(s.world.Roots(), "Cheer")->GetComponent<platform::ParticleEffect>()->IsAlive());
}
