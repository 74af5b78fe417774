#pragma once
// A push button: `OnClick` is raised when a pointer that went down on the
// button is released over it while the button is interactable.
#include "platform/base/Event.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable {
public:
    Event<> OnClick;

    void OnPointerUp(const PointerEvent& e) override;
};

}  // namespace platform
