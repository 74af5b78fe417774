#pragma once
// Drives the on-screen UI the way a finger does, for the headless input
// script and the autoplay bot: presses, drags and lifts on the floating
// joystick and taps on buttons, all through the UI EventSystem, so the
// joystick, the player's steering and the buttons see real pointer events.
//
// A press goes down in the middle of the first active joystick's touch area;
// a push drags from there by the direction times the joystick's handle radius
// (in screen pixels of its canvas), so a direction of length 1 is a full push.
#include <glm/vec2.hpp>

#include "platform/runtime/Object.h"

namespace platform {
class GameObject;
class Joystick;
class World;
}  // namespace platform

/// Screen position (pixels, y up) of the centre of `object`'s UI rectangle on
/// a screen or world canvas; false when the object is on no enabled canvas (or
/// on a world canvas and there is no main camera).
bool ScreenCentreOf(platform::World& world, const platform::GameObject* object, glm::vec2& out);

class JoystickDriver {
public:
    enum class Result { Done, NoEventSystem, NoJoystick, NotOnCanvas };

    /// Pushes the joystick towards `direction` (each component −1 … 1),
    /// pressing it first unless this driver's finger is already down. Presses
    /// `joystick` when given (and active), else the first active one.
    Result Push(platform::World& world, glm::vec2 direction, platform::Joystick* joystick = nullptr);
    /// Lifts the finger; nothing when it is not down.
    void Release(platform::World& world);
    /// Taps the centre of `target`'s UI rectangle with a second finger (the
    /// joystick's press stays down).
    Result Click(platform::World& world, const platform::GameObject* target);

    bool IsDown() const { return down_; }
    /// The finger is down but the joystick no longer follows it (it was reset,
    /// hidden or destroyed): only lifting and pressing again steers.
    bool LostJoystick() const;
    /// Forgets the finger without lifting it (the UI it pressed is gone).
    void Forget() { down_ = false; joystick_ = {}; }

private:
    static constexpr int kJoystickPointer = 0;
    static constexpr int kClickPointer = 1;

    bool down_ = false;
    glm::vec2 pressPoint_{0.0f};
    platform::Ref<platform::Joystick> joystick_;
};
