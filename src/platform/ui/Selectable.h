#pragma once
// Base of the controls that take pointer input (Button, Slider, Joystick):
// an own interactable flag, combined with the groups above the control.
#include "platform/runtime/Component.h"
#include "platform/ui/PointerEvents.h"

namespace platform {

class Selectable : public Component, public IPointerHandler {
public:
    /// The control's own flag.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// Own flag, active and enabled, and every group above allows interaction.
    bool IsInteractable() const;

    bool AcceptsPointer() const override { return IsInteractable(); }
    void Reflect(FieldVisitor& v) override;

private:
    bool _interactable = true;
};

}  // namespace platform
