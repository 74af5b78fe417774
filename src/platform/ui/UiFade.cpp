#include "platform/ui/UiFade.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

Tween DoFade(CanvasGroup* group, float to, float duration) {
    return Tweens::Of(group->GetWorld())
        .Value(
            group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, to, duration,
            group->GetHandle());
}

}  // namespace platform
