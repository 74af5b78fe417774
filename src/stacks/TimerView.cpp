#include "stacks/TimerView.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFade.h"

namespace Velmor::IdleGame {

TimerView::~TimerView() {
    Unsubscribe();
    Unwatch();
}

void TimerView::Init(Model::ITimer* timer) {
    Unsubscribe();
    Unwatch();
    _timer = timer;
    Watch();
    Subscribe();
}

void TimerView::OnEnable() {
    if (auto* group = _timerCanvasGroup.Get()) group->SetAlpha(0.0f);
    Subscribe();
}

void TimerView::OnDisable() { Unsubscribe(); }

// A view subscribed by Init while it was disabled gets no OnDisable.
void TimerView::OnDestroy() {
    Unsubscribe();
    Unwatch();
}

bool TimerView::TimerAlive() const { return _timer != nullptr; }

// The view listens for the timer's release for as long as it holds the
// timer, enabled or not, so the timer's end is noticed in every state.
void TimerView::Watch() {
    if (_timer) _timer->Released.Add<&TimerView::OnTimerReleased>(this);
}

void TimerView::Unwatch() {
    if (_timer) _timer->Released.Remove<&TimerView::OnTimerReleased>(this);
}

// The timer dropped its listeners (or is going): nothing is left to detach from.
void TimerView::OnTimerReleased() {
    _timer = nullptr;
    _subscribed = false;
}

void TimerView::Subscribe() {
    if (!TimerAlive() || _subscribed) return;  // never attach the same handlers twice
    _timer->Started.Add<&TimerView::OnTimerStart>(this);
    _timer->Updated.Add<&TimerView::OnTimerUpdate>(this);
    _timer->Stopped.Add<&TimerView::OnTimerStopped>(this);
    _timer->Completed.Add<&TimerView::OnTimerCompleted>(this);
    _subscribed = true;
}

void TimerView::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    if (!TimerAlive()) return;
    _timer->Started.Remove<&TimerView::OnTimerStart>(this);
    _timer->Updated.Remove<&TimerView::OnTimerUpdate>(this);
    _timer->Stopped.Remove<&TimerView::OnTimerStopped>(this);
    _timer->Completed.Remove<&TimerView::OnTimerCompleted>(this);
}

void TimerView::OnTimerStart() {
    auto* group = _timerCanvasGroup.Get();
    if (!group) return;
    platform::KillFades(group);
    platform::DoFade(group, 1.0f, _fadeDuration);
}

void TimerView::OnTimerUpdate() {
    auto* image = _timerImage.Get();
    if (!image || !TimerAlive()) return;
    // 0 at the start, 1 at the end; the image clamps the final tick's overshoot.
    image->SetFillAmount((_timer->TotalTime() - _timer->TimeLeft()) / _timer->TotalTime());
}

void TimerView::OnTimerStopped() { FadeOutAndEmpty(_hideAlpha); }
void TimerView::OnTimerCompleted() { FadeOutAndEmpty(_hideAlpha); }
void TimerView::Hide() { FadeOutAndEmpty(true); }

void TimerView::FadeOutAndEmpty(bool fade) {
    if (auto* group = _timerCanvasGroup.Get()) {
        platform::KillFades(group);
        if (fade) platform::DoFade(group, 0.0f, _fadeDuration);
    }
    if (auto* image = _timerImage.Get()) image->SetFillAmount(0.0f);
}

void TimerView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_timerCanvasGroup", _timerCanvasGroup);
    platform::Field(v, "_timerImage", _timerImage);
    platform::Field(v, "_fadeDuration", _fadeDuration);
    platform::Field(v, "_hideAlpha", _hideAlpha);
}

}  // namespace Velmor::IdleGame
