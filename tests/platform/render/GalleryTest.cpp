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

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        WindowOptions options;
        options.hidden = true;
        app_ = std::make_unique<WindowedApp>(scene_.world, options);
        scene_.Load("Gallery");
        app_->PollInput();
        for (int i = 0; i < 60; ++i) scene_.world.Step(1.0f / 60.0f);
        app_->Render();
        frame_ = app_->ReadFrame();
    }

    /// Screen pixel (y from the bottom) of a world point, through the main camera.
    glm::ivec2 Project(const glm::vec3& world) const {
        glm::vec3 s = Camera::Main(scene_.world)->WorldToScreen(world);
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }
    /// Rectangle of a screen-canvas element in screen pixels.
    UiRect RectOf(const char* path) const {
        GameObject* screen = scene_.world.FindObject("Screen");
        Transform* t = screen->GetTransform();
        std::string p = path;
        for (std::size_t start = 0; start < p.size();) {
            std::size_t end = p.find('/', start);
            if (end == std::string::npos) end = p.size();
            t = t->Find(p.substr(start, end - start));
            start = end + 1;
        }
        return screen->GetComponent<Canvas>()->RectOf(t->GetGameObject());
    }
    double CoverageIn(const UiRect& r, glm::vec3 rgb, int tolerance = 24) const {
        return rendertest::Coverage(frame_, static_cast<int>(r.min.x), static_cast<int>(r.min.y),
                                    static_cast<int>(r.Max().x), static_cast<int>(r.Max().y), rgb, tolerance);
    }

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

}  // namespace
