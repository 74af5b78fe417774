#pragma once
// Windowed mode: a Window, its Renderer and WindowInput around one World.
//
//     platform::WindowedApp app(world, {});
//     while (app.PollInput()) {          // false after Escape / close
//         world.Step(app.NextFrameTime());
//         app.Render();
//         app.Present();
//     }
//
// The view is the world's main camera (Camera::Main); without one a default
// view looks at the origin from above and behind. Before every frame the
// window's drawable size becomes the screen size of the UI and the camera.
//
// RunWindowed wraps that loop, with `--frames` and `--screenshot`: a
// screenshot run steps a fixed frame time (like headless mode), so the same
// scene gives the same picture, and writes the last frame as a PNG.
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/render/FramePacer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/render/WindowInput.h"

namespace platform {

class World;

struct WindowedOptions {
    WindowOptions window;
    /// Stop after this many frames; 0 = until the player quits.
    int frames = 0;
    /// When set: render `frames` frames (60 when 0) and write the last one here.
    std::filesystem::path screenshot;
    /// Seconds of the longest measured frame step.
    float maxFrameTime = 0.1f;
    /// Seconds per frame when stepping at a fixed rate (screenshot runs).
    float fixedFrameTime = 1.0f / 60.0f;
};

class WindowedApp {
public:
    /// Opens the window and the renderer; WindowError / DataError when they cannot be had.
    WindowedApp(World& world, const WindowOptions& options);
    ~WindowedApp();

    /// Handles pending input; false once the player asked to quit.
    bool PollInput();
    /// Measured seconds since the previous frame, clamped to `maxSeconds`.
    float NextFrameTime(float maxSeconds = 0.1f) { return pacer_.Tick(maxSeconds); }
    /// Draws the world from its main camera into the back buffer.
    void Render();
    /// Shows the frame and paces to the display.
    void Present();
    /// The frame just rendered (call before Present).
    PixelImage ReadFrame() const { return renderer_->ReadPixels(window_.DrawableSize()); }

    /// The view Render uses now.
    RenderView CurrentView() const;
    Window& GetWindow() { return window_; }
    Renderer& GetRenderer() { return *renderer_; }
    WindowInput& Input() { return input_; }

private:
    void SyncScreenSize();

    World& world_;
    Window window_;
    std::unique_ptr<Renderer> renderer_;
    WindowInput input_;
    FramePacer pacer_;
};

/// Runs `step(frameTime)` once per frame in a window until the player quits
/// or `options.frames` have run, then commits the settings store. Returns 0,
/// or 1 when the screenshot could not be written.
int RunWindowed(World& world, const std::function<void(float)>& step, const WindowedOptions& options);

}  // namespace platform
