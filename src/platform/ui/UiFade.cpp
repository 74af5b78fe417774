/*
 * Starts and stops alpha fades of a canvas group through the world's tween engine, with the group
 * pointer as the key that lets KillFades find them.
 */
#include "platform/ui/UiFade.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

Tween DoFade(CanvasGroup* group, float to, float duration) {
    Tweens* tweens = group->GetWorld().Get<Tweens>();
    if (!tweens) {
        group->SetAlpha(to);
        return Tween();
    }
    // The lambdas hold the bare group pointer, so they may run only while the group exists.
    return tweens->Value(
            group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration,
            group->GetHandle());
}

void KillFades(CanvasGroup* group, bool complete) {
    if (Tweens* tweens = group->GetWorld().Get<Tweens>()) tweens->Kill(group, complete);
}

}  // namespace platform
