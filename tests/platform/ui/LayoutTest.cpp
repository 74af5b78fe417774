/*
 * Builds small canvases in a test world and checks the rectangles, draw order, colours and fill
 * shapes computed from them. Nothing is rendered: the tests set anchors, pivots, sizes and scales,
 * then ask the canvas, the UI system or an image for the result. Screen canvas results are in
 * screen pixels, so a test that depends on the screen size sets it before reading a rectangle. Two
 * parameterised suites cover canvas scaling and image fills, and each test builds a fixture of its
 * own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using ui_testing::UiFixture;

namespace {

// Compares with a tolerance of 0.001, because scaled rectangles come out of float arithmetic and
// need not match to the last bit.
void ExpectRect(const UiRect& r, glm::vec2 min, glm::vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

// A screen size in pixels and the canvas scale it must give.
struct ScalingCase {
    glm::vec2 screen;
    float scale;
};

class CanvasScaling : public testing::TestWithParam<ScalingCase> {};

}  // namespace

// A 200 × 100 element anchored 20 units in from the top-right corner must stay
// in that corner, at the canvas's scale, whatever the screen.
TEST_P(CanvasScaling, ScaledCanvasKeepsCornerAnchoredElementInItsCorner) {
    UiFixture f;
    f.services.Ui().SetScreenSize(GetParam().screen);
    auto* go = f.Element("Corner", {0, 0}, {200, 100});
    auto* rt = go->GetComponent<RectTransform>();
    // Anchor and pivot are both the top-right corner, so the anchored position is the gap between
    // the parent's corner and the element's own.
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-20, -20});

    const float s = GetParam().scale;
    EXPECT_NEAR(f.canvas->ScaleFactor(), s, 1e-5f);
    const glm::vec2 screen = GetParam().screen;
    // The lower-left corner lies 200 + 20 units left of and 100 + 20 units below the screen
    // corner. On 540 × 960 at scale 0.5 that is (540 - 110, 960 - 60) = (430, 900), with a size of
    // 100 × 50.
    ExpectRect(f.canvas->RectOf(go), screen - glm::vec2(220, 120) * s, glm::vec2(200, 100) * s);
}

// The expected scale is the smaller of width / 1080 and height / 1920. For 1920 × 1080 these are
// 1.78 and 0.5625, so the height decides.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         testing::Values(ScalingCase{{1080, 1920}, 1.0f},   // the reference
                                         ScalingCase{{540, 960}, 0.5f},     // same shape, smaller
                                         ScalingCase{{1080, 2340}, 1.0f},   // taller phone: match width
                                         ScalingCase{{1920, 1080}, 0.5625f} // landscape: match height
                                         ),
                         [](const auto& p) {
                             // Test names may hold letters, digits and underscores, so the floats
                             // are cut to integers first, giving "1080x1920".
                             return std::to_string(static_cast<int>(p.param.screen.x)) + "x" +
                                    std::to_string(static_cast<int>(p.param.screen.y));
                         });

TEST(CanvasLayout, ConstantPixelCanvasPlacesAnchoredPositionAtThatScreenPixel) {
    UiFixture f;
    f.services.Ui().SetScreenSize({720, 1280});
    // In this mode one unit is one pixel. Scaled to the reference, a 720 wide screen would have a
    // factor of 0.667 and put x = 700 near 467.
    f.canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    auto* pointer = f.Element("Pointer", {0, 0}, {64, 64});
    pointer->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    pointer->GetComponent<RectTransform>()->SetAnchoredPosition({700, 30});
    EXPECT_EQ(f.canvas->RectOf(pointer).Center(), glm::vec2(700, 30));
}

TEST(CanvasLayout, StretchedChildFollowsParentAndLocalScaleShrinksAboutPivot) {
    UiFixture f;
    auto* panel = f.Element("Panel", {100, 200}, {400, 300});
    auto* fill = f.Element("Fill", {0, 0}, {0, 0}, panel);
    auto* frt = fill->GetComponent<RectTransform>();
    frt->SetAnchors({0, 0}, {1, 1});
    // The size delta is added to the anchored span: 400 - 20 = 380 and 300 - 20 = 280. The centred
    // pivot splits the loss evenly, so the corner moves from (100, 200) to (110, 210).
    frt->SetSizeDelta({-20, -20});  // 10 units of margin each side
    frt->SetPivot({0.5f, 0.5f});
    ExpectRect(f.canvas->RectOf(fill), {110, 210}, {380, 280});

    // A panel scaled about its lower-left pivot takes its children with it.
    panel->GetTransform()->SetLocalScale(glm::vec3(0.5f));
    ExpectRect(f.canvas->RectOf(panel), {100, 200}, {200, 150});
    // The margin shrinks with the panel: 10 × 0.5 = 5 units, and 380 × 280 becomes 190 × 140.
    ExpectRect(f.canvas->RectOf(fill), {105, 205}, {190, 140});

    panel->GetTransform()->SetLocalScale(glm::vec3(0.0f));  // a closed panel
    // At scale zero the child collapses onto the panel's pivot at (100, 200), with a size of zero
    // rather than a NaN.
    ExpectRect(f.canvas->RectOf(fill), {100, 200}, {0, 0});
}

TEST(CanvasLayout, DrawListMultipliesNestedGroupAlphasAndSkipsInactiveAndDisabled) {
    UiFixture f;
    f.canvasObject->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* panel = f.Element("Panel", {0, 0}, {100, 100});
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* img = panel->AddComponent<Image>();
    img->SetColor({1, 0, 0, 0.8f});
    auto* label = f.Element("Label", {0, 0}, {100, 20}, panel);
    label->AddComponent<Text>()->SetText("3/10");
    auto* hidden = f.Element("Hidden", {0, 0}, {10, 10});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    auto* off = f.Element("Off", {0, 0}, {10, 10});
    off->AddComponent<Image>()->SetEnabled(false);

    std::vector<UiCanvasDraw> draw;
    f.services.Ui().BuildDrawList(draw);
    ASSERT_EQ(draw.size(), 1u);
    // The panel's image comes before its child's label. The inactive object and the disabled image
    // add no item.
    ASSERT_EQ(draw[0].items.size(), 2u);
    EXPECT_EQ(draw[0].items[0].graphic, img);
    // Canvas group 0.5 × panel group 0.5 × the image's own 0.8 = 0.2. The label below has no alpha
    // of its own set and gets 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(draw[0].items[0].color.a, 0.2f, 1e-6f);
    EXPECT_EQ(draw[0].items[1].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(*draw[0].items[1].text, "3/10");
    EXPECT_NEAR(draw[0].items[1].color.a, 0.25f, 1e-6f);
}

TEST(CanvasLayout, ScreenCanvasesAreListedAfterWorldCanvasesBySortingOrder) {
    UiFixture f;
    f.canvas->SetSortingOrder(5);
    auto* low = f.world.CreateObject("Low")->AddComponent<Canvas>();
    low->SetSortingOrder(-1);
    auto* worldObj = f.world.CreateObject("World");
    auto* worldCanvas = worldObj->AddComponent<Canvas>();
    worldCanvas->SetRenderMode(CanvasRenderMode::WorldSpace);
    const auto& order = f.services.Ui().Canvases();
    // The render mode is compared before the sorting order, so the world canvas leads although it
    // was created last. The screen canvases follow as -1, then 5, the reverse of their creation
    // order.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], worldCanvas);
    EXPECT_EQ(order[1], low);
    EXPECT_EQ(order[2], f.canvas);
}

TEST(CanvasLayout, WorldCanvasMapsCanvasUnitsToWorldByPixelsPerUnit) {
    UiFixture f;
    auto* go = f.world.CreateObject("Timer");
    go->GetTransform()->SetPosition({10, 2, 0});
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    auto* c = go->AddComponent<Canvas>();
    c->SetRenderMode(CanvasRenderMode::WorldSpace);
    // The root rectangle is laid out around the pivot, so 200 × 100 runs from (-100, -50) to (100,
    // 50).
    ExpectRect(c->RootRect(), {-100, -50}, {200, 100});
    // The top-right corner is 100 and 50 units from the centre. At 100 units to one world unit
    // that is (1, 0.5), which added to the object's position (10, 2) gives (11, 2.5).
    const glm::vec4 corner = c->CanvasToWorld() * glm::vec4(100, 50, 0, 1);
    EXPECT_NEAR(corner.x, 11.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 2.5f, 1e-5f);
}

namespace {
// One fill setting with its expected shape. Linear cases fill in rect and leave the angles at
// zero; radial cases do the reverse, and the test compares the part that belongs to the method.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    UiRect rect;   // for linear fills
    float start;   // for radial fills
    float sweep;
};
class ImageFill : public testing::TestWithParam<FillCase> {};
}  // namespace

TEST_P(ImageFill, VisiblePartFollowsMethodOriginAndAmount) {
    const FillCase& c = GetParam();
    UiFixture f;
    auto* img = f.Element("Img", {0, 0}, {100, 50})->AddComponent<Image>();
    img->SetType(ImageType::Filled);
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    const FillShape s = img->ComputeFill(UiRect{{0, 0}, {100, 50}});
    if (c.method == FillMethod::Radial360) {
        EXPECT_FLOAT_EQ(s.startAngle, c.start);
        EXPECT_FLOAT_EQ(s.sweep, c.sweep);
    } else {
        ExpectRect(s.rect, c.rect.min, c.rect.size);
    }
}

// Linear fills on the 100 × 50 box keep one edge fixed: a right quarter is 25 wide and starts at
// 75, and a top tenth is 5 high and starts at 45. Radial angles are in degrees, with the top at
// 90, the bottom at 270 and clockwise negative: half clockwise sweeps -180, a quarter
// counter-clockwise 90.
INSTANTIATE_TEST_SUITE_P(
    Fills, ImageFill,
    testing::Values(
        FillCase{"LeftQuarter", FillMethod::Horizontal, 0, true, 0.25f, {{0, 0}, {25, 50}}, 0, 0},
        FillCase{"RightQuarter", FillMethod::Horizontal, 1, true, 0.25f, {{75, 0}, {25, 50}}, 0, 0},
        FillCase{"BottomHalf", FillMethod::Vertical, 0, true, 0.5f, {{0, 0}, {100, 25}}, 0, 0},
        FillCase{"TopTenth", FillMethod::Vertical, 1, true, 0.1f, {{0, 45}, {100, 5}}, 0, 0},
        FillCase{"OvershootIsFull", FillMethod::Horizontal, 0, true, 1.25f, {{0, 0}, {100, 50}}, 0, 0},
        FillCase{"NegativeIsEmpty", FillMethod::Horizontal, 0, true, -0.5f, {{0, 0}, {0, 50}}, 0, 0},
        FillCase{"RadialHalfFromTopClockwise", FillMethod::Radial360, 2, true, 0.5f, {}, 90, -180},
        FillCase{"RadialQuarterFromBottomCounter", FillMethod::Radial360, 0, false, 0.25f, {}, 270, 90}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ImageFill, NanAmountReadsAsEmpty) {
    UiFixture f;
    auto* img = f.Element("Img", {0, 0}, {10, 10})->AddComponent<Image>();
    // Ordered comparisons with NaN are false, so a clamp built on them can let it through. The
    // amount has to read as zero instead.
    img->SetFillAmount(std::nanf(""));
    EXPECT_EQ(img->FillAmount(), 0.0f);
}
