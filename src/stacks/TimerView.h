#pragma once
// Shows any countdown as a radial fill that fades in when the countdown
// starts and out when it stops or completes. Zones, creators, spawners and
// the dying soldier hand their timer over with `Init`.
#include <memory>

#include "model/ITimer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class CanvasGroup;
class Image;
}  // namespace platform

namespace Velmor::IdleGame {

class TimerView : public platform::Component {
public:
    TimerView() = default;
    ~TimerView() override;

    /// Observes `timer` from now on (replacing any previous one).
    void Init(Model::ITimer* timer);
    /// Fades out at once and empties the fill, whatever `_hideAlpha` says.
    void Hide();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(platform::FieldVisitor& v) override;

private:
    void Subscribe();
    void Unsubscribe();
    void Watch();
    void Unwatch();
    bool TimerAlive() const;
    void OnTimerStart();
    void OnTimerUpdate();
    void OnTimerStopped();
    void OnTimerCompleted();
    void OnTimerReleased();
    void FadeOutAndEmpty(bool fade);

    platform::Ref<platform::CanvasGroup> _timerCanvasGroup;  ///< its alpha shows or hides the timer
    platform::Ref<platform::Image> _timerImage;              ///< filled 0 … 1 as the countdown runs
    float _fadeDuration = 0.5f;                              ///< seconds, ≥ 0
    bool _hideAlpha = true;  ///< fade out when the countdown stops or completes
    Model::ITimer* _timer = nullptr;

    // Whether the handlers are attached. The timer's Released clears it and
    // `_timer`, so a view that outlives its timer (a zone unloaded first)
    // never touches it again.
    bool _subscribed = false;
};

}  // namespace Velmor::IdleGame
