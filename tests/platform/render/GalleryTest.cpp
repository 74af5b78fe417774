// The gallery scene rendered under a real GL context: every kind of element
// lands where the scene puts it.
#include <cmath>

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/camera/Camera.h"
#include "platform/render/WindowedApp.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"

using namespace platform;

namespace {

// Renders the gallery scene into a hidden window and keeps the read-back frame. The tests look for
// elements in it by projecting world points or by asking the canvas for rectangles, and then
// compare pixels. Setup runs for each test, so none sees changes made by another.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        WindowOptions options;
        options.hidden = true;
        app_ = std::make_unique<WindowedApp>(scene_.world, options);
        scene_.Load("Gallery");
        app_->PollInput();
        // One second in fixed steps, so moving things such as the particles have reached a
        // repeatable state. The test of a fresh run repeats exactly this count.
        for (int i = 0; i < 60; ++i) scene_.world.Step(1.0f / 60.0f);
        app_->Render();
        frame_ = app_->ReadFrame();
    }

    /// Screen pixel (y from the bottom) of a world point, through the main camera.
    glm::ivec2 Project(const glm::vec3& world) const {
        // Rounded to the nearest whole pixel, since the result is used as a pixel index; the depth
        // is dropped.
        glm::vec3 s = Camera::Main(scene_.world)->WorldToScreen(world);
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }
    /// Rectangle of a screen-canvas element in screen pixels.
    UiRect RectOf(const char* path) const {
        GameObject* screen = scene_.world.FindObject("Screen");
        Transform* t = screen->GetTransform();
        std::string p = path;
        // Walks down one name at a time: "Fill Panel/Radial 25" finds the panel first, then the
        // image in it. Setting start just past the slash, or past the end after the last name,
        // ends the loop.
        for (std::size_t start = 0; start < p.size();) {
            std::size_t end = p.find('/', start);
            if (end == std::string::npos) end = p.size();
            t = t->Find(p.substr(start, end - start));
            start = end + 1;
        }
        return screen->GetComponent<Canvas>()->RectOf(t->GetGameObject());
    }
    double CoverageIn(const UiRect& r, glm::vec3 rgb, int tolerance = 24) const {
        // The rectangle's float edges are cut to whole pixels, so a share can be off by a thin
        // border. The tolerances in the tests have to allow for that.
        return rendertest::Coverage(frame_, static_cast<int>(r.min.x), static_cast<int>(r.min.y),
                                    static_cast<int>(r.Max().x), static_cast<int>(r.Max().y), rgb, tolerance);
    }

    // Declared before the app, which is created with this world, so the app is destroyed first.
    rendertest::SceneWorld scene_;
    std::unique_ptr<WindowedApp> app_;
    PixelImage frame_;
};

TEST_F(GalleryTest, WritesThePictureAsPng) {
    std::filesystem::path file = std::filesystem::path(ARMYBASE_BINARY_DIR) / "gallery.png";
    ASSERT_TRUE(WritePng(file, frame_));
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    EXPECT_EQ(frame_.width, 540);
    EXPECT_EQ(frame_.height, 960);
}


/// Colour with its brightness taken out: lighting scales all channels alike.
glm::vec3 Chroma(glm::vec3 c) { return c / std::max(c.r + c.g + c.b, 1e-3f); }
// Brings bytes to the 0 to 1 range of the material colours and drops alpha.
glm::vec3 Rgb(glm::u8vec4 p) { return glm::vec3(p.r, p.g, p.b) / 255.0f; }

TEST_F(GalleryTest, RedBoxInTheMiddleIsRed) {
    glm::u8vec4 p = frame_.AtBottomUp(frame_.width / 2, frame_.height / 2);
    EXPECT_GT(p.r, 120);  // the front face, turned half away from the light
    // Ratios rather than fixed values, because lighting changes the brightness of the red but
    // hardly its balance against green and blue.
    EXPECT_GT(p.r, 4 * p.g);
    EXPECT_GT(p.r, 4 * p.b);
}

struct Placed {
    const char* object;
    glm::vec3 material;  // the material's colour
};

TEST_F(GalleryTest, EachPrimitiveShowsItsMaterialWhereItStands) {
    const Placed placed[] = {
        {"Red Box", {0.9f, 0.12f, 0.1f}},     {"Blue Cylinder", {0.15f, 0.3f, 0.95f}},
        {"Yellow Sphere", {0.95f, 0.85f, 0.1f}}, {"Green Capsule", {0.15f, 0.75f, 0.2f}},
        {"Orange Cone", {0.98f, 0.5f, 0.05f}},  {"Purple Quad", {0.6f, 0.2f, 0.8f}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.object);
        // Projects the object's centre; the pixel there shows the surface in front of it.
        glm::ivec2 at = Project(scene_.world.FindObject(p.object)->GetTransform()->Position());
        glm::vec3 seen = Chroma(Rgb(frame_.AtBottomUp(at.x, at.y)));
        glm::vec3 want = Chroma(p.material);
        // Compares only the colour balance, so a shaded side still matches its material, while
        // another object in front would not.
        EXPECT_LT(glm::length(seen - want), 0.06f) << "pixel " << at.x << "," << at.y;
    }
}

TEST_F(GalleryTest, SeeThroughBoxShowsTheFloorThroughItsColour) {
    glm::ivec2 at = Project(scene_.world.FindObject("Glass Box")->GetTransform()->Position());
    glm::vec3 seen = Rgb(frame_.AtBottomUp(at.x, at.y));
    // Sampled 60 pixels to the right in the same row, as the floor's colour without the glass.
    glm::vec3 floorNextToIt = Rgb(frame_.AtBottomUp(at.x + 60, at.y));
    // More cyan than the floor, yet far from the opaque glass colour (0.2, 0.9, 1.0).
    EXPECT_GT(seen.b, floorNextToIt.b + 0.1f);
    // An opaque box would show the glass's own blue of up to 1.0. Staying below 0.85 means that
    // the floor still mixes in.
    EXPECT_LT(seen.b, 0.85f);
    EXPECT_GT(seen.r, 0.2f * 0.4f);
}

TEST_F(GalleryTest, ParticlesRiseFromTheEmitter) {
    glm::vec3 emitter = scene_.world.FindObject("Sparks")->GetTransform()->Position();
    // The emitter and a point 1.5 units above it give the lower and upper edge of the searched
    // strip, which is 60 pixels wide.
    glm::ivec2 low = Project(emitter), high = Project(emitter + glm::vec3(0, 1.5f, 0));
    double yellow = rendertest::Coverage(frame_, low.x - 30, low.y, low.x + 30, high.y, {1.0f, 0.85f, 0.2f}, 60);
    // Particles are small and scattered, so a twentieth of the strip is enough.
    EXPECT_GT(yellow, 0.05);
}

struct FillCase {
    const char* path;
    glm::vec3 color;
    double share;  // of the image's rectangle
};

TEST_F(GalleryTest, FilledImagesCoverTheirFillAmount) {
    // A circle touching all four sides fills pi / 4, about 0.785, of its square. Three quarters of
    // it should therefore cover about 0.589 of the rectangle.
    const double circle = 3.14159265 / 4.0;  // a circle's share of its square
    const FillCase cases[] = {
        {"Fill Panel/Radial 25", {1, 0, 1}, 0.25},
        {"Fill Panel/Radial 50", {1, 0, 1}, 0.50},
        {"Fill Panel/Radial 75 Circle", {1, 0, 1}, 0.75 * circle},
        {"Fill Panel/Horizontal 50", {0, 1, 1}, 0.50},
        {"Fill Panel/Vertical 30", {0, 1, 1}, 0.30},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_NEAR(CoverageIn(RectOf(c.path), c.color), c.share, 0.03);
    }
}

TEST_F(GalleryTest, QuarterRadialFillCoversTheLowerLeftQuarter) {
    // Starting at the bottom and turning clockwise, a quarter turn sweeps the lower-left.
    UiRect r = RectOf("Fill Panel/Radial 25");
    glm::vec2 half = r.size * 0.5f;
    // Takes 0 or 1 for each axis and measures that quarter of the image. As y counts from the
    // bottom, (0, 0) is the lower left and (1, 0) the lower right.
    auto quarter = [&](float qx, float qy) {
        return CoverageIn(UiRect{r.min + glm::vec2(qx, qy) * half, half}, {1, 0, 1});
    };
    EXPECT_GT(quarter(0, 0), 0.95);
    EXPECT_LT(quarter(1, 0), 0.05);
    EXPECT_LT(quarter(0, 1), 0.05);
    EXPECT_LT(quarter(1, 1), 0.05);
}

// Share of pixels with all three channels below 90, which picks out dark text but not a strong
// single colour. An empty rectangle gives 0 instead of dividing by zero.
double DarkShare(const PixelImage& image, const UiRect& r) {
    int dark = 0, total = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.Max().y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.Max().x); ++x, ++total) {
            glm::u8vec4 p = image.AtBottomUp(x, y);
            if (p.r < 90 && p.g < 90 && p.b < 90) ++dark;
        }
    return total ? static_cast<double>(dark) / total : 0.0;
}

TEST_F(GalleryTest, TitleTextPutsDarkInkOnItsLightPanel) {
    UiRect panel = RectOf("Title Panel");
    // Four pixels in from the corner, to read the panel itself and not its border.
    glm::u8vec4 corner = frame_.AtBottomUp(static_cast<int>(panel.min.x) + 4, static_cast<int>(panel.min.y) + 4);
    EXPECT_GT(corner.r, 220);
    EXPECT_GT(corner.g, 220);
    double ink = DarkShare(frame_, panel);
    EXPECT_GT(ink, 0.03);
    // The upper limit catches a panel that is dark as a whole, which would also pass as ink.
    EXPECT_LT(ink, 0.5);
    // The ink sits in the middle of the panel (centred text), not at its edges.
    UiRect leftEdge{panel.min, {panel.size.x * 0.08f, panel.size.y}};
    // Exactly zero: not one dark pixel may lie in the left 8 percent.
    EXPECT_EQ(DarkShare(frame_, leftEdge), 0.0);
}

TEST_F(GalleryTest, LargerTextSizesLayMoreInk) {
    double previous = 0.0;
    for (const char* path : {"Text Panel/Size 24", "Text Panel/Size 36", "Text Panel/Size 48"}) {
        SCOPED_TRACE(path);
        UiRect r = RectOf(path);
        // Turns the share back into a number of pixels, so that text elements with rectangles of
        // different size can be compared.
        double ink = DarkShare(frame_, r) * r.size.x * r.size.y;
        EXPECT_GT(ink, previous);
        previous = ink;
    }
}

TEST_F(GalleryTest, WorldLabelHangsAboveTheRedBoxFacingTheCamera) {
    glm::vec3 label = scene_.world.FindObject("Box Label")->GetTransform()->Position();
    glm::ivec2 at = Project(label);
    glm::ivec2 box = Project(scene_.world.FindObject("Red Box")->GetTransform()->Position());
    EXPECT_GT(at.y, box.y + 40);
    // A box of 120 by 24 pixels centred on the label.
    UiRect around{glm::vec2(at) - glm::vec2(60, 12), {120, 24}};
    EXPECT_GT(DarkShare(frame_, around), 0.05);  // the caption's ink
    // Ten pixels beyond the left edge of that box, so it should hit the panel and not a letter.
    glm::u8vec4 panel = frame_.AtBottomUp(at.x - 70, at.y);
    EXPECT_GT(panel.r, 220);  // the light panel beside the caption
}

TEST_F(GalleryTest, CanvasGroupAlphaLetsTheSceneShowThrough) {
    UiRect r = RectOf("Faded Group");
    // Ten pixels inside the corner, where the group's background is expected.
    glm::u8vec4 p = frame_.AtBottomUp(static_cast<int>(r.min.x) + 10, static_cast<int>(r.min.y) + 10);
    // Opaque it would be (26, 51, 229); at half alpha the floor mixes in.
    EXPECT_GT(p.r, 26 + 30);
    // Both limits keep 30 steps away from the opaque colour, so a group drawn without its alpha
    // fails on red and on blue.
    EXPECT_LT(p.b, 229 - 30);
    EXPECT_GT(p.b, p.r);
}

TEST_F(GalleryTest, SameFrameRenderedTwiceGivesTheSamePixels) {
    app_->Render();
    PixelImage again = app_->ReadFrame();
    // Asserted first, so that a wrong size is reported as such and not as differing pixels.
    ASSERT_EQ(again.rgba.size(), frame_.rgba.size());
    EXPECT_TRUE(again.rgba == frame_.rgba);
}

TEST_F(GalleryTest, AFreshRunOfTheSameFramesGivesTheSamePixels) {
    rendertest::SceneWorld other;
    other.Load("Gallery");
    for (int i = 0; i < 60; ++i) other.world.Step(1.0f / 60.0f);
    // Draws the second world with the same renderer and view, so a difference can only come from
    // the simulated scene or from state the renderer carries over.
    app_->GetRenderer().Render(other.world, app_->CurrentView());
    PixelImage second = app_->ReadFrame();
    EXPECT_TRUE(second.rgba == frame_.rgba);
}

TEST_F(GalleryTest, GalleryNeedsOnlyAFewDrawCalls) {
    // Floor, six opaque batches, one see-through, particles, world UI, screen UI.
    EXPECT_EQ(app_->GetRenderer().Stats().meshBatches, 7);
    // Both counts are exact, so a lost draw call fails here just as an additional one does.
    EXPECT_EQ(app_->GetRenderer().DrawCalls(), 11);
}

}  // namespace
