/*
 * Drains the SDL queue and passes each event on as pointer calls to the EventSystem or as axis
 * values to Input. Both are looked up in the world when needed and may be absent; buttons, fingers
 * and keys are tracked all the same. That record decides which later moves and releases are
 * forwarded, and lets a loss of focus end every press still open.
 */
#include "platform/render/WindowInput.h"

#include <algorithm>
#include <utility>

#include <SDL2/SDL.h>

#include "platform/render/Window.h"
#include "platform/runtime/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"

namespace platform {

bool WindowInput::PollEvents() {
    // The queue is emptied even after a quit event, so events behind it are still handled.
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    return !quit_;
}

// Reading clears the flag, so several resizes between two calls are reported once.
bool WindowInput::TakeResized() { return std::exchange(resized_, false); }

void WindowInput::Handle(const SDL_Event& e) {
    EventSystem* events = world_.Get<EventSystem>();
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
            else if (!e.key.repeat) OnKey(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP: OnKey(e.key.keysym.sym, false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            lastMouse_ = FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (events) events->PointerDown(lastMouse_, 0);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, so hovering sends nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouse_ = FromWindowPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (events) events->PointerMove(lastMouse_, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            // After a focus loss mouseDown_ is already false, so the real button release does not
            // send a second PointerUp.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            lastMouse_ = FromWindowPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (events) events->PointerUp(lastMouse_, 0);
            break;
        case SDL_FINGERDOWN: {
            int pointer = PointerOfFinger(e.tfinger.fingerId, true);
            glm::vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            fingers_.back().last = p;
            if (events) events->PointerDown(p, pointer);
            break;
        }
        case SDL_FINGERMOTION: {
            int pointer = PointerOfFinger(e.tfinger.fingerId, false);
            // -1 is a finger no longer tracked, for instance after a focus loss cleared the list;
            // the rest of its gesture is ignored.
            if (pointer < 0) break;
            glm::vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            for (Finger& f : fingers_)
                if (f.id == e.tfinger.fingerId) f.last = p;
            if (events) events->PointerMove(p, pointer);
            break;
        }
        case SDL_FINGERUP: {
            int pointer = PointerOfFinger(e.tfinger.fingerId, false);
            if (pointer < 0) break;
            glm::vec2 p = FromTouch(e.tfinger.x, e.tfinger.y);
            // The pointer id was read above, so the entry can go now, which frees the id for the
            // next finger.
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == e.tfinger.fingerId; });
            if (events) events->PointerUp(p, pointer);
            break;
        }
        default: break;
    }
}

void WindowInput::OnKey(int keycode, bool down) {
    std::uint8_t bit = 0;
    switch (keycode) {
        case SDLK_LEFT: case SDLK_a: bit = Left; break;
        case SDLK_RIGHT: case SDLK_d: bit = Right; break;
        case SDLK_UP: case SDLK_w: bit = Up; break;
        case SDLK_DOWN: case SDLK_s: bit = Down; break;
        default: return;
    }
    std::uint8_t before = keys_;
    // The bit operations promote to int, hence the casts back to the width of keys_.
    keys_ = down ? static_cast<std::uint8_t>(keys_ | bit) : static_cast<std::uint8_t>(keys_ & ~bit);
    if (keys_ != before) PushAxes();
}

void WindowInput::PushAxes() {
    Input* input = world_.Get<Input>();
    if (!input) return;
    // With Right held (2), pressing Left makes keys_ 3 and the axis 1 - 1 = 0; letting go of Left
    // brings it back to 1.
    auto axis = [this](Key plus, Key minus) {
        return static_cast<float>((keys_ & plus) ? 1 : 0) - static_cast<float>((keys_ & minus) ? 1 : 0);
    };
    input->SetAxis("Horizontal", axis(Right, Left));
    input->SetAxis("Vertical", axis(Up, Down));
}

// Scales points to pixels and flips y. In a 540 × 960 window with a 1080 × 1920 drawable, (100,
// 200) becomes (200, 1920 - 400) = (200, 1520).
glm::vec2 WindowInput::FromWindowPoint(float x, float y) const {
    glm::vec2 scale = window_.PixelsPerPoint();
    float height = static_cast<float>(window_.DrawableSize().y);
    return {x * scale.x, height - y * scale.y};
}

// SDL gives touch positions as fractions of the window, so no point scale is needed: (0.25, 0.25)
// on 1080 × 1920 pixels becomes (270, 1440).
glm::vec2 WindowInput::FromTouch(float x, float y) const {
    glm::vec2 size(window_.DrawableSize());
    return {x * size.x, (1.0f - y) * size.y};
}

// Returns the pointer id held by a finger. An unknown finger gets -1, or a new entry when create
// is set: with ids 1 and 3 taken, it receives 2. The search starts at 1 because 0 is the mouse.
int WindowInput::PointerOfFinger(std::int64_t finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.id == finger) return f.pointer;
    if (!create) return -1;
    // Smallest pointer id ≥ 1 not held by another finger.
    int pointer = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == pointer; })) ++pointer;
    fingers_.push_back({finger, pointer, glm::vec2(0.0f)});
    return pointer;
}

// The focus event carries no position, so each pointer is released where it was last seen.
void WindowInput::ReleaseEverything() {
    EventSystem* events = world_.Get<EventSystem>();
    if (mouseDown_) {
        mouseDown_ = false;
        if (events) events->PointerUp(lastMouse_, 0);
    }
    for (const Finger& f : fingers_)
        if (events) events->PointerUp(f.last, f.pointer);
    fingers_.clear();
    // Skipped when no key was held, so axis values set from elsewhere are not overwritten with 0.
    // keys_ is cleared first because PushAxes computes the axes from it.
    if (keys_ != 0) {
        keys_ = 0;
        PushAxes();
    }
}

}  // namespace platform
