/*
 * Sends presses, moves and releases at screen positions through the event system and checks which
 * control reacts. Button tests count clicks while groups, flags, overlapping elements and canvases
 * change who may receive the press. Joystick and slider tests read the value a press or drag
 * leaves behind. The scene structs extend the shared fixture and build their control in the
 * constructor, so a test can change it before sending input. Unless a test sets another screen
 * size, one canvas unit is one pixel.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;
using ui_testing::UiFixture;

namespace {

// One button with a click counter; by default it covers x 100 to 300 and y 100 to 200, so (150,
// 150) lies inside.
struct ButtonScene : UiFixture {
    GameObject* go = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    explicit ButtonScene(glm::vec2 pos = {100, 100}, glm::vec2 size = {200, 100}) {
        go = Element("Button", pos, size);
        go->AddComponent<Image>();
        button = go->AddComponent<Button>();
        // The handler captures this, so a copied or moved scene would still count into the
        // original. Keep the scene a local and pass it by reference.
        button->OnClick.Add(this, [this] { ++clicks; });
    }
};

// The setup runs after the scene is built and before the click. It is a plain function pointer, so
// the lambdas given to it cannot capture anything.
struct BlockCase {
    const char* name;
    void (*setup)(ButtonScene&);
    int clicks;
};
class ButtonClick : public testing::TestWithParam<BlockCase> {};

}  // namespace

TEST_P(ButtonClick, ClickReachesOnlyAnInteractableButton) {
    ButtonScene s;
    GetParam().setup(s);
    s.Events().Click({150, 150});
    EXPECT_EQ(s.clicks, GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonClick,
    testing::Values(
        BlockCase{"Interactable", [](ButtonScene&) {}, 1},
        BlockCase{"OwnFlagOff", [](ButtonScene& s) { s.button->SetInteractable(false); }, 0},
        BlockCase{"ParentGroupNotInteractable",
                  [](ButtonScene& s) { s.canvasObject->AddComponent<CanvasGroup>()->SetInteractable(false); }, 0},
        BlockCase{"FadedOutAndNotInteractable",
                  [](ButtonScene& s) {
                      auto* g = s.go->AddComponent<CanvasGroup>();
                      g->SetAlpha(0.0f);
                      g->SetInteractable(false);
                  },
                  0},
        BlockCase{"ComponentDisabled", [](ButtonScene& s) { s.button->SetEnabled(false); }, 0},
        BlockCase{"ObjectHidden", [](ButtonScene& s) { s.go->SetActive(false); }, 0},
        BlockCase{"DisabledGroupCountsAsAbsent",
                  [](ButtonScene& s) {
                      // The group still says non-interactable, but once disabled it has no say, so
                      // the click arrives.
                      auto* g = s.go->AddComponent<CanvasGroup>();
                      g->SetInteractable(false);
                      g->SetEnabled(false);
                  },
                  1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ButtonClick, ReleaseAwayFromTheButtonIsNoClick) {
    ButtonScene s;
    s.Events().PointerDown({150, 150});
    s.Events().PointerMove({600, 600});
    // Press and release must end on the same button; here the release is 300 units beyond its
    // right edge.
    s.Events().PointerUp({600, 600});
    EXPECT_EQ(s.clicks, 0);
    s.Events().PointerDown({150, 150});
    // The release point differs from the press point, which shows that the element has to match,
    // not the position.
    s.Events().PointerUp({290, 190});  // still inside
    EXPECT_EQ(s.clicks, 1);
}

TEST(ButtonClick, ButtonMadeNonInteractableWhilePressedDoesNotClick) {
    ButtonScene s;
    s.Events().PointerDown({150, 150});
    // Being interactable at the press is not enough: the state at the release decides too.
    s.button->SetInteractable(false);
    s.Events().PointerUp({150, 150});
    EXPECT_EQ(s.clicks, 0);
}

TEST(ButtonClick, ErrorInClickHandlerIsContainedAndLaterHandlersOfOtherClicksRun) {
    ButtonScene s;
    // The address serves as a key that differs from the counter's own key, so both handlers stay
    // registered on the same event.
    s.button->OnClick.Add(&s.clicks + 1, [] { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(s.Events().Click({150, 150}));
    EXPECT_NO_THROW(s.Events().Click({150, 150}));
    // The second count shows that the error in the first click neither disabled the button nor
    // removed the counting handler.
    EXPECT_EQ(s.clicks, 2);
}

TEST(PointerRouting, TopmostElementGetsThePress) {
    ButtonScene s;  // bottom: 100..300 x 100..200
    // Covers x 200 to 400, so it shares the strip from 200 to 300 with the bottom button.
    auto* top = s.Element("Top", {200, 100}, {200, 100});
    top->AddComponent<Image>();
    int topClicks = 0;
    top->AddComponent<Button>()->OnClick.Add(&topClicks, [&] { ++topClicks; });

    s.Events().Click({250, 150});  // overlap: the later sibling is on top
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(s.clicks, 0);
    s.Events().Click({150, 150});  // only the bottom one is here
    EXPECT_EQ(s.clicks, 1);

    // A second canvas with a higher sorting order lies over the first.
    auto* overlay = s.world.CreateObject("Overlay");
    overlay->AddComponent<Canvas>()->SetSortingOrder(1);
    auto* cover = s.Element("Cover", {0, 0}, {1080, 1920}, overlay);
    cover->AddComponent<Image>();
    s.Events().Click({150, 150});
    EXPECT_EQ(s.clicks, 1) << "the full-screen image swallows the press";
    EXPECT_EQ(s.Events().Raycast({150, 150}), cover);

    // Groups that do not block, faded-out groups and captions let presses through.
    auto* g = cover->AddComponent<CanvasGroup>();
    g->SetBlocksRaycasts(false);
    s.Events().Click({150, 150});
    EXPECT_EQ(s.clicks, 2);
    // Blocking is turned back on so that the zero alpha alone can explain why the next press
    // passes through.
    g->SetBlocksRaycasts(true);
    g->SetAlpha(0.0f);
    s.Events().Click({150, 150});
    EXPECT_EQ(s.clicks, 3);
    // The cover is hidden so that the full-screen caption is the only thing over the button.
    cover->SetActive(false);
    auto* caption = s.Element("Caption", {0, 0}, {1080, 1920}, overlay);
    caption->AddComponent<Text>()->SetText("1/5");
    s.Events().Click({150, 150});
    EXPECT_EQ(s.clicks, 4);
}

TEST(PointerRouting, PressOnChildImageReachesButtonAbove) {
    ButtonScene s;
    auto* icon = s.Element("Icon", {10, 10}, {20, 20}, s.go);
    icon->AddComponent<Image>();
    // The icon spans 110 to 130 in both directions, so this point hits it first. It has no button
    // itself, and the press goes up to its parent's.
    s.Events().Click({115, 115});
    EXPECT_EQ(s.clicks, 1);
}

TEST(PointerRouting, WorldCanvasButtonIsPressedThroughTheProjector) {
    UiFixture f;
    auto* panel = f.world.CreateObject("Panel");
    auto* prt = panel->AddComponent<RectTransform>();
    prt->SetSizeDelta({200, 100});
    panel->AddComponent<Canvas>()->SetRenderMode(CanvasRenderMode::WorldSpace);
    panel->AddComponent<Image>();
    int clicks = 0;
    panel->AddComponent<Button>()->OnClick.Add(&clicks, [&] { ++clicks; });

    f.Events().Click({0, 0});
    EXPECT_EQ(clicks, 0) << "no projector: world canvases take no presses";
    // A flat projection: 1 world unit = 100 pixels, origin at (500, 500).
    f.Events().SetWorldProjector([](const glm::vec3& p) { return glm::vec2(500 + p.x * 100, 500 + p.y * 100); });
    // The panel is 2 × 1 world units around the origin, which the projector maps to x 400 to 600
    // and y 450 to 550. This point is inside; the next one, at x = 650, is outside.
    f.Events().Click({550, 520});
    EXPECT_EQ(clicks, 1);
    f.Events().Click({650, 520});
    EXPECT_EQ(clicks, 1);
}

namespace {

// A joystick whose touch area is larger than its ring: the ring is a child of the area and the
// handle a child of the ring.
struct JoystickScene : UiFixture {
    Joystick* stick = nullptr;
    GameObject* background = nullptr;

    JoystickScene() {
        auto* area = Element("Area", {0, 0}, {1080, 960});  // lower half of the screen
        stick = area->AddComponent<Joystick>();
        // A drag of 100 units gives full deflection. With the dead zone of 0.1, a drag shorter
        // than 10 units reads as zero.
        stick->SetHandleRadius(100);
        stick->SetDeadZone(0.1f);
        background = Element("Background", {0, 0}, {200, 200}, area);
        auto* handle = Element("Handle", {0, 0}, {80, 80}, background);
        stick->SetGraphics(background->GetComponent<RectTransform>(), handle->GetComponent<RectTransform>());
    }
};

// The drags are offsets from the press point, not steps from one another, so the last one alone
// sets the expected direction.
struct DragCase {
    const char* name;
    std::vector<glm::vec2> drags;  // offsets from the press point, screen pixels
    glm::vec2 expected;
};
class JoystickDrag : public testing::TestWithParam<DragCase> {};

}  // namespace

TEST_P(JoystickDrag, DirectionFollowsTheLastDragFromThePressPoint) {
    JoystickScene s;
    const glm::vec2 press{400, 300};
    s.Events().PointerDown(press);
    for (glm::vec2 d : GetParam().drags) s.Events().PointerMove(press + d);
    const glm::vec2 dir = s.stick->Direction();
    EXPECT_NEAR(dir.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(dir.y, GetParam().expected.y, 1e-4f);
    EXPECT_LE(std::abs(dir.x), 1.0f);
    EXPECT_LE(std::abs(dir.y), 1.0f);
}

// The direction is the last offset divided by 100, cut to length 1. (5, 5) has length 7.07, so
// 0.07 falls in the dead zone and gives zero. (0, -30) gives -0.3 exactly: values beyond the dead
// zone are not stretched to make up for it.
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    testing::Values(DragCase{"HalfRight", {{20, 0}, {50, 0}}, {0.5f, 0}},
                    DragCase{"FullUp", {{0, 100}}, {0, 1}},
                    DragCase{"FarDiagonalIsCutToLengthOne", {{300, 300}}, {0.70710677f, 0.70710677f}},
                    DragCase{"FarLeftIsMinusOne", {{-500, 0}}, {-1, 0}},
                    DragCase{"InsideDeadZoneIsZero", {{60, 60}, {5, 5}}, {0, 0}},
                    DragCase{"BackAndForthEndsWhereLastDragIs", {{100, 0}, {-100, 0}, {0, -30}}, {0, -0.3f}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Joystick, RadiusIsInCanvasUnitsSoASmallerScreenNeedsAShorterDrag) {
    JoystickScene s;
    s.services.Ui().SetScreenSize({540, 960});  // scale 0.5: 100 units = 50 pixels
    s.Events().PointerDown({200, 150});
    s.Events().PointerMove({225, 150});
    // 25 pixels / 0.5 = 50 units, half of the radius.
    EXPECT_NEAR(s.stick->Direction().x, 0.5f, 1e-4f);
}

TEST(Joystick, ResetAndReleaseAndHidingMakeDirectionZeroUntilNextPress) {
    JoystickScene s;
    s.Events().PointerDown({400, 300});
    s.Events().PointerMove({500, 300});
    ASSERT_EQ(s.stick->Direction(), glm::vec2(1, 0));
    EXPECT_TRUE(s.background->ActiveSelf()) << "the ring appears at the press";

    // Reset comes while the pointer is still down. The later moves belong to a dropped press and
    // must be ignored until a new one starts.
    s.stick->Reset();
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0));
    EXPECT_FALSE(s.background->ActiveSelf());
    s.Events().PointerMove({400, 400});
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0)) << "the reset press no longer steers";
    s.Events().PointerUp({400, 400});

    s.Events().PointerDown({400, 300});
    s.Events().PointerMove({400, 400});
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 1));
    s.Events().PointerUp({400, 400});
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0));

    s.Events().PointerDown({400, 300});
    s.Events().PointerMove({300, 300});
    // Hiding the area drops the press as well. Showing it again does not bring the press back,
    // although the pointer was never released.
    s.stick->GetGameObject()->SetActive(false);
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0));
    s.stick->GetGameObject()->SetActive(true);
    s.Events().PointerMove({200, 300});
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0));
}

TEST(Joystick, PressOutsideItsAreaDoesNotSteer) {
    JoystickScene s;
    // The area ends at y = 960, so the press starts outside it and the move that follows has no
    // joystick to steer.
    s.Events().PointerDown({400, 1500});  // upper half
    s.Events().PointerMove({500, 1500});
    EXPECT_EQ(s.stick->Direction(), glm::vec2(0, 0));
}

TEST(SliderControl, FillFollowsClampedValueAndNonInteractableSliderIgnoresDrags) {
    UiFixture f;
    auto* track = f.Element("Track", {100, 100}, {400, 20});
    auto* slider = track->AddComponent<Slider>();
    auto* fill = f.Element("Fill", {0, 0}, {0, 0}, track);
    fill->AddComponent<Image>();
    slider->SetFillRect(fill->GetComponent<RectTransform>());
    // With no size of its own the fill gets its width from its anchors, so the width checked below
    // is purely the slider's doing.
    fill->GetComponent<RectTransform>()->SetSizeDelta({0, 0});

    slider->SetMaxValue(5);
    slider->SetValue(2);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.4f);
    // 2 of 5 is 0.4, and 0.4 × the 400 unit track = 160.
    EXPECT_FLOAT_EQ(f.canvas->RectOf(fill).size.x, 160.0f);
    slider->SetValue(7);
    EXPECT_FLOAT_EQ(slider->Value(), 5.0f);

    f.Events().PointerDown({200, 110});
    // The press is 100 units along the 400 unit track, so the value is 0.25 × 5 = 1.25. A press
    // alone sets it, without a drag, and it is not rounded.
    EXPECT_FLOAT_EQ(slider->Value(), 1.25f);
    f.Events().PointerUp({200, 110});
    slider->SetInteractable(false);
    // This is the right end of the track and would give 5 if the slider still listened.
    f.Events().PointerDown({500, 110});
    EXPECT_FLOAT_EQ(slider->Value(), 1.25f);

    // The range is now empty. The old 1.25 is clamped to 0, and the normalized value must be 0
    // instead of the result of 0 / 0.
    slider->SetMaxValue(0);  // a level without waves
    EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.0f);
}
