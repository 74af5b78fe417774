/*
 * Turns directions and target objects into pointer events on the world's EventSystem. Push and
 * Click both find their point through ScreenCentreOf, which lays out the canvases and looks for
 * the object's rectangle. The first Push presses and remembers the joystick and press point; later
 * ones only move that pointer, until Release or Forget clears the down state.
 */
#include "app/JoystickDriver.h"

#include <vector>

#include "platform/camera/Camera.h"
#include "platform/runtime/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

// `out` is written only on the paths that return true, so a failed lookup leaves the caller's
// point as it was.
bool ScreenCentreOf(platform::World& world, const platform::GameObject* object, glm::vec2& out) {
    auto* ui = world.Get<platform::UiSystem>();
    if (!ui || !object) return false;
    // Kept between presses: the bot presses the joystick again and again.
    static std::vector<platform::UiElement> elements = [] {
        std::vector<platform::UiElement> room;
        room.reserve(512);  // a screen's elements: no growth at later presses
        return room;
    }();
    for (platform::Canvas* canvas : ui->Canvases()) {
        elements.clear();
        canvas->Layout(elements);
        for (const platform::UiElement& e : elements) {
            if (e.object != object) continue;
            const glm::vec2 centre = e.rect.Center();
            if (!canvas->IsWorldSpace()) {
                out = centre;
                return true;
            }
            platform::Camera* camera = platform::Camera::Main(world);
            if (!camera) return false;
            // The rectangle's centre lies in the canvas plane (z = 0), so it goes through world
            // space before the camera projects it to the screen.
            const glm::vec3 worldPoint = canvas->CanvasToWorld() * glm::vec4(centre, 0.0f, 1.0f);
            out = glm::vec2(camera->WorldToScreen(worldPoint));
            return true;
        }
    }
    return false;
}

JoystickDriver::Result JoystickDriver::Push(platform::World& world, glm::vec2 direction, platform::Joystick* which) {
    auto* events = world.Get<platform::EventSystem>();
    if (!events) return Result::NoEventSystem;
    if (!down_) {
        if (!which || !which->IsActiveAndEnabled()) {
            auto joysticks = world.FindComponents<platform::Joystick>();
            if (joysticks.empty()) return Result::NoJoystick;
            which = joysticks.front();
        }
        // On failure the finger stays up, so the next Push looks for a joystick again.
        if (!ScreenCentreOf(world, which->GetGameObject(), pressPoint_)) return Result::NotOnCanvas;
        joystick_ = which;
        events->PointerDown(pressPoint_, kJoystickPointer);
        down_ = true;
    }
    platform::Joystick* joystick = joystick_.Get();
    if (!joystick) return Result::NoJoystick;
    // Screen pixels per canvas unit, from the joystick's canvas scale.
    const platform::Canvas* canvas = joystick->GetComponentInParent<platform::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The offset counts from the press point, not from the last move, so repeated pushes don't add
    // up. With a handle radius of 50, scale 2 and direction (0, 1), the pointer lands 100 pixels
    // above the press point.
    events->PointerMove(pressPoint_ + direction * joystick->HandleRadius() * scale, kJoystickPointer);
    return Result::Done;
}

void JoystickDriver::Release(platform::World& world) {
    if (!down_) return;
    // Lifts at the press point, wherever the last drag ended.
    if (auto* events = world.Get<platform::EventSystem>()) events->PointerUp(pressPoint_, kJoystickPointer);
    down_ = false;
}

JoystickDriver::Result JoystickDriver::Click(platform::World& world, const platform::GameObject* target) {
    auto* events = world.Get<platform::EventSystem>();
    if (!events) return Result::NoEventSystem;
    glm::vec2 at;
    if (!ScreenCentreOf(world, target, at)) return Result::NotOnCanvas;
    events->Click(at, kClickPointer);
    return Result::Done;
}

bool JoystickDriver::LostJoystick() const {
    if (!down_) return false;
    const platform::Joystick* joystick = joystick_.Get();
    return !joystick || !joystick->IsHeld();
}
