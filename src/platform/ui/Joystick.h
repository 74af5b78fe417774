#pragma once
// The floating on-screen joystick. Its own rectangle is the touch area:
// where a pointer goes down inside it, the joystick's background appears
// and that point becomes the centre; dragging away from it gives the
// direction. The direction is the offset divided by `_handleRadius`, cut to
// length 1 (so each component is −1 … 1), and zero while its length is
// below `_deadZone`. Releasing, `Reset()` or hiding the joystick makes the
// direction zero until the next press (a drag of a press that was reset is
// ignored).
//
// The joystick catches presses by its rectangle, without needing an image.
#include <glm/glm.hpp>

#include "platform/runtime/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

class Joystick : public Selectable {
public:
    /// Each component −1 … 1; zero when released or inside the dead zone.
    glm::vec2 Direction() const { return _input; }
    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    /// Direction back to zero; the current press no longer steers.
    void Reset();
    /// Whether a press is steering the joystick now.
    bool IsHeld() const { return _held; }

    float HandleRadius() const { return _handleRadius; }
    void SetHandleRadius(float r) { _handleRadius = r; }
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float d) { _deadZone = d; }
    void SetGraphics(RectTransform* background, RectTransform* handle);

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Reflect(FieldVisitor& v) override;

private:
    void Steer(glm::vec2 screenPosition, float scaleFactor);
    void ShowBackground(bool show);

    float _handleRadius = 100.0f;  ///< canvas units of drag for a full push, > 0
    float _deadZone = 0.1f;        ///< fraction of a full push, 0 … 1
    Ref<RectTransform> _background;  ///< optional: the ring shown at the press point
    Ref<RectTransform> _handle;      ///< optional: the knob, a child of the background
    glm::vec2 _input{0.0f};
    glm::vec2 _center{0.0f};  ///< screen pixels
    bool _held = false;
};

}  // namespace platform
