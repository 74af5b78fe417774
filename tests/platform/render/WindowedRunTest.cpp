// Whole windowed runs: draw calls as the scene grows, screenshots, and the
// settings store across a quit with Escape.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "RenderTestSupport.h"
#include "platform/present/MeshRenderer.h"
#include "platform/render/WindowedApp.h"
#include "platform/store/InstallStore.h"
#include "support/TempFolder.h"

using namespace platform;

namespace {

// Options for a window that is not shown, shared by the runs below.
WindowOptions Hidden() {
    WindowOptions o;
    o.hidden = true;
    return o;
}


// The parameter is the number of boxes.
class DrawCallTest : public ::testing::TestWithParam<int> {};

TEST_P(DrawCallTest, BoxesOfOneMaterialShareOneDrawCall) {
    REQUIRE_DISPLAY();
    rendertest::SceneWorld scene;
    WindowedApp app(scene.world, Hidden());
    Material crate(glm::vec4(0.7f, 0.5f, 0.3f, 1.0f));
    const int boxes = GetParam();
    for (int i = 0; i < boxes; ++i) {
        GameObject* go = scene.world.CreateObject("Box");
        // Lays the boxes out in rows of 40; the integer division picks the row. Box 85 stands at x
        // = 5 - 20 = -15, z = 2.
        go->GetTransform()->SetPosition({static_cast<float>(i % 40) - 20.0f, 0.5f, static_cast<float>(i / 40)});
        // No mesh is set, so the boxes share the renderer's default mesh as well as the material,
        // which is what lets them form one batch.
        go->AddComponent<MeshRenderer>()->SetMaterial(&crate);
    }
    app.Render();
    const FrameStats& stats = app.GetRenderer().Stats();
    EXPECT_EQ(stats.meshInstances, boxes);
    // The floor is not counted among the mesh batches, only among the draw calls.
    EXPECT_EQ(stats.meshBatches, 1);
    EXPECT_EQ(stats.drawCalls, 2);  // the floor and one instanced batch, whatever the count
}

INSTANTIATE_TEST_SUITE_P(OneHundredAndThousand, DrawCallTest, ::testing::Values(1, 100, 1000),
                         [](const auto& p) { return std::to_string(p.param) + "Boxes"; });

TEST(WindowedRunTest, ScreenshotRunWritesAPngOfTheLastFrame) {
    REQUIRE_DISPLAY();
    rendertest::SceneWorld scene;
    scene.Load("Gallery");
    WindowedOptions options;
    options.window = Hidden();
    options.frames = 5;
    testsupport::TempFolder dir("armybase-render-shot");
    // The test does not create the "nested" folder, so the run has to do it before writing.
    options.screenshot = dir / "nested" / "gallery.png";
    int steps = 0;
    // RunWindowed drives the loop and calls back once per frame with the time step; the callback
    // must step the world itself. Five frames therefore mean five steps.
    int rc = RunWindowed(scene.world, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);  // fixed steps, so a screenshot is repeatable
        scene.world.Step(dt);
        ++steps;
    }, options);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(steps, 5);
    std::ifstream png(options.screenshot, std::ios::binary);
    // Starts as zeros, so a missing or empty file fails the comparison below instead of reading
    // garbage. In a PNG file the letters follow one leading byte, hence the offset of 1.
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(WindowedRunTest, UnwritableScreenshotFailsTheRunWithoutCrashing) {
    REQUIRE_DISPLAY();
    rendertest::SceneWorld scene;
    WindowedOptions options;
    options.window = Hidden();
    options.frames = 1;
    testsupport::TempFolder dir("armybase-render-blocked");
    // A folder cannot be created below a regular file, so saving must fail. The failure has to
    // come back as exit code 1, not as an exception.
    std::filesystem::path blocker = dir / "file";
    std::ofstream(blocker) << "x";  // a file where the folder should be
    options.screenshot = blocker / "shot.png";
    EXPECT_EQ(RunWindowed(scene.world, [&](float dt) { scene.world.Step(dt); }, options), 1);
}

TEST(WindowedRunTest, ValueSetJustBeforeEscapeIsThereAtTheNextStart) {
    REQUIRE_DISPLAY();
    testsupport::TempFolder dir("armybase-render-quit");
    const std::filesystem::path data = dir / "data";
    {
        rendertest::SceneWorld scene;
        auto store = InstallStore(&scene.world, data);
        WindowedOptions options;
        options.window = Hidden();
        int steps = 0;
        RunWindowed(scene.world, [&](float dt) {
            scene.world.Step(dt);
            // Acts in the third step only. No frame limit is set, so the Escape pushed here is
            // what ends the run.
            if (++steps == 3) {
                // After the frame's own commit: only the commit at quit can save it.
                ISettingsStore::Current()->SetString("LastLoadedLevelNameKey", "Level_3");
                SDL_Event escape{};
                escape.type = SDL_KEYDOWN;
                escape.key.keysym.sym = SDLK_ESCAPE;
                SDL_PushEvent(&escape);
            }
        }, options);
        // No further step may run once Escape has been handled.
        EXPECT_EQ(steps, 3);
        // Leave without the store's own commit on destruction: simulate a kill right after the loop.
        std::filesystem::path copy = data.parent_path() / (data.filename().string() + "-copy");
        // The copy is taken while the store is still open, so it holds just what the run itself
        // wrote. Whatever the store writes while closing goes to the old folder, which is then
        // deleted and replaced by the copy.
        std::filesystem::remove_all(copy);
        std::filesystem::copy(data, copy);
        store.reset();
        std::filesystem::remove_all(data);
        std::filesystem::rename(copy, data);
    }
    // A second store on the same folder, without a world, must find the value on disk.
    auto reopened = InstallStore(nullptr, data);
    EXPECT_EQ(reopened->Store().GetString("LastLoadedLevelNameKey"), "Level_3");
}

}  // namespace
