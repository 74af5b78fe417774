/*
 * Opens an SDL window with an OpenGL ES 3.0 context, and converts between window points and
 * framebuffer pixels. The constructor takes the video subsystem, the window and the context in
 * that order; a failing step releases the earlier ones itself, because a destructor does not run
 * for an object whose constructor threw.
 */
#include "platform/render/Window.h"

#include <cstdlib>

#include <SDL2/SDL.h>

#include "platform/runtime/Log.h"

namespace platform {
namespace {

// An empty variable counts as unset; the null test must come first, as getenv returns null for a
// missing name.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool ShowErrorMessage(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

// Reads only the environment and opens nothing, so the constructor can still throw after a true
// result.
bool Window::DisplayAvailable() {
    return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
}

Window::Window(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw WindowError(std::string("video cannot be started: ") + SDL_GetError());

    // Set before SDL_CreateWindow, since SDL applies these attributes when it creates the window
    // and the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (options.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.size.x, options.size.y, flags);
    if (!window_) {
        // Copied before the cleanup, whose SDL calls may replace the error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("window cannot be opened: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw WindowError("OpenGL ES 3.0 context cannot be created: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // True only when vsync was asked for and SDL accepted the interval (0 means success).
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    Log().info("window {}x{} points, {}x{} pixels, driver {}", Size().x, Size().y, DrawableSize().x,
               DrawableSize().y, SDL_GetCurrentVideoDriver());
}

Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 s;
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    // At least 1 × 1, so code that divides by the size never meets a zero.
    return glm::max(s, glm::ivec2(1));
}

glm::vec2 Window::PixelsPerPoint() const {
    // A 540 × 960 point window with a 1080 × 1920 drawable gives (2, 2); the lower bound of 1
    // avoids dividing by zero.
    return glm::vec2(DrawableSize()) / glm::max(glm::vec2(Size()), glm::vec2(1.0f));
}

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace platform
