#include "platform/ui/Button.h"

namespace platform {

void Button::OnPointerUp(const PointerEvent& e) {
    // Checked again at release: the button may have been disabled meanwhile.
    if (e.overTarget && IsInteractable()) OnClick.Raise();
}

}  // namespace platform
