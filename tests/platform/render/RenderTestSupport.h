#pragma once
// Shared pieces of the renderer tests: a display to open windows on (an
// existing one, or an Xvfb server the tests start and stop themselves), and
// a world with the presentation, UI and camera services that a scene file
// is loaded into.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/data/AssetCache.h"
#include "platform/present/Presentation.h"
#include "platform/render/PixelImage.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiServices.h"

namespace rendertest {

/// True once a display is there (DISPLAY set, or our own Xvfb running).
bool HaveDisplay();
/// Why there is none, for GTEST_SKIP.
const std::string& NoDisplayReason();

#define REQUIRE_DISPLAY()                                                              \
    do {                                                                               \
        if (!::rendertest::HaveDisplay()) GTEST_SKIP() << ::rendertest::NoDisplayReason(); \
    } while (0)

/// Registers the platform component types scene files use.
void RegisterTypes();

/// A world with the services the renderer draws from, loaded from a scene file.
struct SceneWorld {
    platform::AssetCache assets{std::string(ARMYBASE_SOURCE_DIR) + "/assets"};
    platform::World world;
    platform::Presentation presentation{world};
    platform::UiServices ui{world};

    SceneWorld();
    ~SceneWorld();
    /// Loads "scenes/NAME.json" (the scene's objects wake at once).
    void Load(const std::string& sceneName);
};

/// Share of the pixels in [x0, x1) × [y0, y1) (y from the bottom) that are close to `rgb`.
double Coverage(const platform::PixelImage& image, int x0, int y0, int x1, int y1, glm::vec3 rgb, int tolerance = 24);

}  // namespace rendertest
