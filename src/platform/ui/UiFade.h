#pragma once
// Fading a UI group's alpha with the tween engine. The tween's key is the
// group itself, so `Tweens::Of(world).Kill(group)` / `Complete(group)` stop
// or finish its fades.
#include "platform/present/Tween.h"

namespace platform {

class CanvasGroup;

/// Tweens `group`'s alpha to `to` (0 … 1) over `duration` seconds of game time.
/// Needs the world's tween engine (InvalidOperationError without one).
Tween DoFade(CanvasGroup* group, float to, float duration);

}  // namespace platform
