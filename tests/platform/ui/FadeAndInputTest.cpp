/*
 * Steps a world in small time slices to check that a fade moves a group's alpha over its duration.
 * Killing by group freezes a fade midway, and without a Presentation the target is written at
 * once. A separate test covers the clamping and reset of input axes.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/present/Presentation.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiFade.h"

using namespace platform;

TEST(UiFade, GroupAlphaReachesTargetAfterDurationAndKillByGroupStopsIt) {
    ui_testing::UiFixture f;
    Presentation presentation(f.world);
    auto* group = f.canvasObject->AddComponent<CanvasGroup>();
    group->SetAlpha(0.0f);
    DoFade(group, 1.0f, 0.5f);
    f.world.Step(0.25f);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f);
    // 0.25 s plus 0.3 s passes the 0.5 s duration, so the alpha must have landed on the target.
    f.world.Step(0.3f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);

    DoFade(group, 0.0f, 0.5f);
    f.world.Step(0.1f);
    const float midway = group->Alpha();
    // The first fade has finished and no longer counts, so the result is 1, not 2.
    EXPECT_EQ(presentation.GetTweens().Kill(group), 1);
    f.world.Step(0.5f);
    EXPECT_FLOAT_EQ(group->Alpha(), midway);
}

TEST(InputAxes, UnsetAxisReadsZeroAndValuesAreClamped) {
    Input input;
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    input.SetAxis("Horizontal", -1.0f);
    input.SetAxis("Vertical", 3.0f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    input.ResetAxes();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
}

TEST(UiFade, WithoutTweenEngineTheAlphaIsSetAtOnce) {
    ui_testing::UiFixture f;
    auto* group = f.canvasObject->AddComponent<CanvasGroup>();
    DoFade(group, 0.0f, 0.5f);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_NO_THROW(KillFades(group));
}
