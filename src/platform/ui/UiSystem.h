#pragma once
// The UI of one world, as a service (`world.Get<UiSystem>()`): the screen
// size, the enabled canvases, and the draw list the renderer reads.
//
// Canvases enabled while the service is provided register themselves, so
// provide it before loading scenes (UiServices does).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

class Graphic;

/// One thing to draw.
struct UiDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    /// Screen pixels on screen canvases, canvas units on world canvases.
    UiRect rect;
    /// The graphic's colour with the groups' alpha multiplied into `a`.
    glm::vec4 color{1.0f};
    // Image
    bool filled = false;
    FillShape fill;                       ///< the visible part when `filled`
    const std::string* sprite = nullptr;  ///< empty name: plain colour
    // Text
    const std::string* text = nullptr;
    float fontSize = 0.0f;  ///< in the rect's units
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

/// The items of one canvas in draw order (later items on top).
struct UiCanvasDraw {
    const Canvas* canvas = nullptr;
    bool worldSpace = false;
    int sortingOrder = 0;
    /// World canvases: canvas units (x right, y up, z 0) to world space. The
    /// panel reads correctly when seen looking along the canvas's forward axis.
    glm::mat4 canvasToWorld{1.0f};
    std::vector<UiDrawItem> items;
};

class UiSystem {
public:
    static constexpr glm::vec2 kDefaultScreenSize{1080.0f, 1920.0f};

    UiSystem() = default;
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Pixels; the window sets it, headless runs keep 1080 × 1920.
    void SetScreenSize(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1.0f)); }
    glm::vec2 ScreenSize() const { return screen_; }

    /// Enabled canvases from bottom to top: world canvases first, then screen
    /// canvases by ascending sorting order (equal orders: enable order).
    const std::vector<Canvas*>& Canvases();

    /// Fills `out` with one entry per enabled canvas, bottom to top. Reuses
    /// `out`'s storage, so a steady frame allocates nothing.
    void BuildDrawList(std::vector<UiCanvasDraw>& out);

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

private:
    glm::vec2 screen_ = kDefaultScreenSize;
    std::vector<Canvas*> canvases_;
    std::vector<UiElement> scratch_;
};

}  // namespace platform
