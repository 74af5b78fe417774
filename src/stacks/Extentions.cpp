/*
 * Both fades share one helper that switches interactivity at once, brings fades still running on
 * the group to their end and only then starts the new one, so old and new do not compete.
 */
#include "stacks/Extentions.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiFade.h"

namespace {

void FadeTo(platform::CanvasGroup* group, bool interactable, float alpha, float duration) {
    if (!group) return;  // an unset reference on the scene object: nothing to fade
    group->SetInteractable(interactable);
    platform::KillFades(group, /*complete=*/true);
    platform::DoFade(group, alpha, duration);
}

}  // namespace

void Extentions::EnableFade(platform::CanvasGroup* canvasGroup, float duration) {
    FadeTo(canvasGroup, true, 1.0f, duration);
}

void Extentions::DisableFade(platform::CanvasGroup* canvasGroup, float duration) {
    FadeTo(canvasGroup, false, 0.0f, duration);
}
