#pragma once
// What the pointer event system tells the element it routes a press to.
#include <glm/glm.hpp>

#include "platform/ui/UiRect.h"

namespace platform {

struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f};       ///< screen pixels, y up from the bottom
    glm::vec2 pressPosition{0.0f};  ///< where this pointer went down
    /// The receiving element's rectangle when it was pressed: screen pixels
    /// on screen canvases, canvas units on world canvases.
    UiRect targetRect;
    /// Screen pixels per canvas unit of the receiving element's canvas.
    float scaleFactor = 1.0f;
    /// Release only: the pointer is still over the element that was pressed.
    bool overTarget = false;
};

/// An element that reacts to pointers (Button, Slider, Joystick). The event
/// system sends a press to the nearest handler at or above the topmost
/// element under the pointer; drags and the release go to the same handler.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    /// Whether presses may reach it now (active, enabled, interactable).
    virtual bool AcceptsPointer() const = 0;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};

}  // namespace platform
