#pragma once
// Fading a UI group's alpha with the tween engine. The tween's key is the
// group itself, so `Tweens::Of(world).Kill(group)` / `Complete(group)` stop
// or finish its fades.
#include "platform/present/Tween.h"

namespace platform {

class CanvasGroup;

/// Tweens `group`'s alpha to `to` (0 … 1) over `duration` seconds of game time.
/// In a world without a tween engine the alpha is set at once (and the
/// returned handle is inactive), so a UI never stays stuck half visible.
Tween DoFade(CanvasGroup* group, float to, float duration);

/// Kills (or, with `complete`, completes with callbacks) the running fades of
/// `group`; nothing without a tween engine.
void KillFades(CanvasGroup* group, bool complete = false);

}  // namespace platform
