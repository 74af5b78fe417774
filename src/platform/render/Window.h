#pragma once
// The game's SDL2 window with an OpenGL ES 3.0 context: portrait phone
// shape by default (540 × 960 points), resizable, high-DPI aware (the
// drawable may have more pixels than the window has points), vsync on.
//
// Whether a window can be had at all: `DisplayAvailable()` looks for an X11
// or Wayland display (or an SDL video driver chosen by the environment);
// without one the app runs headless.
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Army Base";
    glm::ivec2 size{540, 960};  ///< points, portrait
    bool resizable = true;
    bool hidden = false;        ///< tests and screenshots need no visible window
    bool vsync = true;
    int msaaSamples = 0;        ///< 0 = no multisampling
};

class Window {
public:
    /// Opens the window and makes its GL context current; WindowError when
    /// SDL, the window or an ES 3.0 context cannot be had.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// An X11 or Wayland display, or SDL_VIDEODRIVER naming a driver, is there.
    static bool DisplayAvailable();

    SDL_Window* Handle() const { return window_; }
    /// Window size in points (mouse coordinates).
    glm::ivec2 Size() const;
    /// Framebuffer size in pixels (viewport, screenshots, UI layout).
    glm::ivec2 DrawableSize() const;
    /// Drawable pixels per window point.
    glm::vec2 PixelsPerPoint() const;
    void SetTitle(const std::string& title);
    /// Shows the back buffer (waits for the vertical blank when vsync is on).
    void Swap();
    /// Whether the driver accepted a swap interval (it may still not block).
    bool VsyncRequested() const { return vsync_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
};

/// Shows `message` in a small error window with an OK button and waits for
/// the player to close it (a game that cannot start says why on screen, not
/// only on a console nobody sees). False when no such window could be shown.
bool ShowErrorMessage(const std::string& title, const std::string& message);

/// A window or GL context that cannot be had.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform
