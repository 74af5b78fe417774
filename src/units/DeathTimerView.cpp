#include "units/DeathTimerView.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFade.h"

namespace Velmor::IdleGame {

void DeathTimerView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_timerCanvasGroup", _timerCanvasGroup);
    platform::Field(v, "_timerImage", _timerImage);
    platform::Field(v, "_skullImage", _skullImage);
    platform::Field(v, "_fadeDuration", _fadeDuration);
    platform::Field(v, "_hideAlpha", _hideAlpha);
    platform::Field(v, "_cameraRotation", _cameraRotation);
}

void DeathTimerView::Awake() { _camera = platform::Ref<platform::Camera>(platform::Camera::Main(GetWorld())); }

// The last life's timer handlers went with its handles; the state's Awake
// calls Init again.
void DeathTimerView::ResetForReuse() {
    _timer = nullptr;
    _attached = false;
    _camera.Reset();
}

void DeathTimerView::OnEnable() {
    if (_timerCanvasGroup) _timerCanvasGroup->SetAlpha(0.0f);
    if (_timer) Attach();
}

void DeathTimerView::OnDisable() {
    if (_timer) Detach();
}

void DeathTimerView::Init(Model::ITimer* timer) {
    if (_timer) Detach();
    _timer = timer;
    if (_timer) Attach();
}

// Init attaches even while the view is disabled, and enabling attaches too:
// the flag keeps it to one set of handlers, so each event is heard once and
// a disable leaves none behind.
void DeathTimerView::Attach() {
    if (_attached) return;
    _attached = true;
    _timer->Started.Add<&DeathTimerView::OnStart>(this);
    _timer->Updated.Add<&DeathTimerView::OnUpdate>(this);
    _timer->Stopped.Add<&DeathTimerView::OnStopOrComplete>(this);
    _timer->Completed.Add<&DeathTimerView::OnStopOrComplete>(this);
}

void DeathTimerView::Detach() {
    if (!_attached) return;
    _attached = false;
    _timer->Started.Remove<&DeathTimerView::OnStart>(this);
    _timer->Updated.Remove<&DeathTimerView::OnUpdate>(this);
    _timer->Stopped.Remove<&DeathTimerView::OnStopOrComplete>(this);
    _timer->Completed.Remove<&DeathTimerView::OnStopOrComplete>(this);
}

void DeathTimerView::OnStart() {
    if (!_timerCanvasGroup) return;
    platform::KillFades(_timerCanvasGroup.Get());
    platform::DoFade(_timerCanvasGroup.Get(), 1.0f, _fadeDuration);
}

void DeathTimerView::OnUpdate() {
    if (_timerImage) {
        const float total = _timer->TotalTime();
        _timerImage->SetFillAmount(1.0f - (total - _timer->TimeLeft()) / total);
    }
    // The main camera becomes known when it is enabled; a view created before
    // it in the same level looks it up again here instead of never turning.
    if (!_camera) _camera = platform::Ref<platform::Camera>(platform::Camera::Main(GetWorld()));
    if (platform::Camera* camera = _camera.Get()) {
        const glm::vec3 own = GetTransform()->Position();
        GetTransform()->LookAt(_cameraRotation * own - camera->GetTransform()->Position());
    }
}

void DeathTimerView::OnStopOrComplete() {
    if (_timerCanvasGroup) {
        platform::KillFades(_timerCanvasGroup.Get());
        if (_hideAlpha) platform::DoFade(_timerCanvasGroup.Get(), 0.0f, _fadeDuration);
    }
    ClearFills();
}

void DeathTimerView::Hide() {
    if (_timerCanvasGroup) {
        platform::KillFades(_timerCanvasGroup.Get());
        platform::DoFade(_timerCanvasGroup.Get(), 0.0f, _fadeDuration);
    }
    ClearFills();
}

void DeathTimerView::ClearFills() {
    if (_timerImage) _timerImage->SetFillAmount(0.0f);
    if (_skullImage) _skullImage->SetFillAmount(0.0f);
}

float DeathTimerView::DeathFillAmount() const { return _timerImage ? _timerImage->FillAmount() : 0.0f; }

}  // namespace Velmor::IdleGame
