/*
 * Decides whether a control may take input, asking anew on each call instead of storing the
 * answer.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Selectable::IsInteractable() const {
    // The group lookup comes last, so a control that is off by itself skips it.
    return _interactable && IsActiveAndEnabled() && GroupStateOf(GetGameObject()).interactable;
}

void Selectable::Reflect(FieldVisitor& v) { Field(v, "_interactable", _interactable); }

}  // namespace platform
