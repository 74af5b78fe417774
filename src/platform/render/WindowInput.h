#pragma once
// Turns SDL events into the game's input:
//   - the left mouse button and touch fingers become pointer presses, drags
//     and releases of the UI event system (mouse = pointer 0, fingers 1, 2 …;
//     the mouse events SDL synthesises from touch are ignored so a tap is
//     not pressed twice). Positions become drawable pixels with y up.
//   - arrow keys and WASD set the input axes "Horizontal" and "Vertical"
//     (−1, 0 or 1; opposite keys cancel). Axes are written only when a key
//     changes, so a bot may set them in between.
//   - Escape and closing the window ask to quit.
//   - losing focus releases the keys and the pointers, so nothing stays held.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

union SDL_Event;

namespace platform {

class World;
class Window;

class WindowInput {
public:
    WindowInput(World& world, const Window& window) : world_(world), window_(window) {}

    /// Handles one event.
    void Handle(const SDL_Event& event);
    /// Polls and handles every pending event; returns false once quitting.
    bool PollEvents();
    bool QuitRequested() const { return quit_; }
    /// The drawable was resized since the last call.
    bool TakeResized();

private:
    enum Key : std::uint8_t { Left = 1, Right = 2, Up = 4, Down = 8 };
    void OnKey(int keycode, bool down);
    void PushAxes();
    glm::vec2 FromWindowPoint(float x, float y) const;
    glm::vec2 FromTouch(float x, float y) const;
    int PointerOfFinger(std::int64_t finger, bool create);
    void ReleaseEverything();

    World& world_;
    const Window& window_;
    std::uint8_t keys_ = 0;
    bool mouseDown_ = false;
    glm::vec2 lastMouse_{0.0f};
    struct Finger {
        std::int64_t id;
        int pointer;
        glm::vec2 last;
    };
    std::vector<Finger> fingers_;
    bool quit_ = false;
    bool resized_ = false;
};

}  // namespace platform
