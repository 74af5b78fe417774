#pragma once
// One pointer of the wounded-soldier overlay: a skull (the image on the
// pointer's own object) inside a circle whose fill shows how much of the
// soldier's death countdown is left. The indicator places it at the screen
// edge through its rect transform; it shows itself only while enabled.
//
// A pointer hides both images as it is created, so a pointer just taken from
// its pool shows nothing until the indicator enables it.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Image;
class RectTransform;
}  // namespace platform

class WoundedPointer : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

    /// Shows the skull and the circle; the object's active flag is left as it is.
    void EnablePointer();
    /// Hides the skull and the circle.
    void DisablePointer();
    /// Sets the circle's fill amount to `value` (0 … 1). The name is the
    /// designer's: it changes the fill, not the transparency.
    void ChangeAlpha(float value);
    /// A full circle again, for the next soldier.
    void ResetAlphaVAlue() { ChangeAlpha(1.0f); }

    /// The pointer's rect transform (its anchored position is in screen pixels).
    platform::RectTransform* Pointer() const;
    /// The skull image.
    platform::Image* PointerImage() const;

private:
    platform::Ref<platform::Image> _filledCircle;     ///< the countdown circle, a filled image
    platform::Ref<platform::RectTransform> _pointer;  // on this object, looked up on creation
    platform::Ref<platform::Image> _skull;            // on this object, looked up on creation
};
