#pragma once
// Fades of UI groups used by buy zones and fading buttons: show or hide a
// group smoothly and switch its interactivity at once.
namespace platform {
class CanvasGroup;
}

class Extentions {
public:
    /// Makes `canvasGroup` interactable, completes its running fades (with
    /// their callbacks), then fades its alpha to 1 over `duration` seconds.
    static void EnableFade(platform::CanvasGroup* canvasGroup, float duration);
    /// Makes `canvasGroup` not interactable, completes its running fades, then
    /// fades its alpha to 0 over `duration` seconds.
    static void DisableFade(platform::CanvasGroup* canvasGroup, float duration);
};
