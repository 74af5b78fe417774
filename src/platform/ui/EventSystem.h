#pragma once
// Routes pointer presses, drags and releases (screen pixels, y up from the
// bottom) to the UI, as a service (`world.Get<EventSystem>()`). The window
// feeds it from mouse and touch; headless tests and the autoplay bot call
// it directly.
//
// A press goes to the topmost element under the pointer that catches
// presses: an enabled Image or Text with `RaycastTarget`, or a Joystick's
// area, inside groups that block presses and whose combined alpha is above
// 0 (a group faded out completely lets presses through). Screen canvases lie
// above world canvases; within a canvas later elements lie above earlier
// ones. The press is handed to the nearest pointer handler (Button, Slider,
// Joystick) at or above that element; if the handler does not accept it
// (not interactable) the press is swallowed. Drags and the release of that
// pointer go to the same handler.
//
// World canvases take part once `SetWorldProjector` says how world points
// land on the screen (the app passes the main camera's projection).
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputTap.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Component;
class UiSystem;

class EventSystem {
public:
    // Room for a screen's elements from the start: the first presses in play
    // lay the canvases out without the heap.
    explicit EventSystem(UiSystem& ui) : ui_(ui) { scratch_.reserve(kElementRoom); }

    void PointerDown(glm::vec2 screenPosition, int pointerId = 0);
    /// A drag while the pointer is down; nothing otherwise.
    void PointerMove(glm::vec2 screenPosition, int pointerId = 0);
    void PointerUp(glm::vec2 screenPosition, int pointerId = 0);
    /// A press and release at one point.
    void Click(glm::vec2 screenPosition, int pointerId = 0);
    bool IsPointerDown(int pointerId = 0) const;

    /// Topmost object under the point that catches presses, or null.
    GameObject* Raycast(glm::vec2 screenPosition);

    /// World point → screen pixels (y from the bottom); unset: world canvases
    /// take no presses.
    void SetWorldProjector(std::function<glm::vec2(const glm::vec3&)> project) { project_ = std::move(project); }

    /// Reports every pointer event to `tap` from now on (null: nobody).
    void SetTap(InputTap* tap) { tap_ = tap; }

private:
    struct Hit {
        GameObject* object = nullptr;
        const Canvas* canvas = nullptr;
    };
    struct Press {
        int pointerId = 0;
        Ref<Component> handler;
        glm::vec2 pressPosition{0.0f};
        UiRect rect;
        float scaleFactor = 1.0f;
    };
    Hit RaycastHit(glm::vec2 screenPosition);
    bool HitsElement(const Canvas& canvas, const UiElement& e, glm::vec2 screenPosition) const;
    PointerEvent MakeEvent(const Press& p, glm::vec2 position) const;
    Press* FindPress(int pointerId);
    /// Tells the tap of an outermost call; the guard keeps nested calls quiet.
    struct TapScope {
        TapScope(EventSystem& es, InputTap::Pointer kind, glm::vec2 position, int pointerId);
        ~TapScope();
        EventSystem& es;
        bool outermost;
    };
    template <class F> void Deliver(Component* handler, const char* what, F&& f);

    UiSystem& ui_;
    std::function<glm::vec2(const glm::vec3&)> project_;
    std::vector<Press> presses_;
    std::vector<UiElement> scratch_;
    static constexpr std::size_t kElementRoom = 512;
    InputTap* tap_ = nullptr;
    bool tapping_ = false;
};

}  // namespace platform
