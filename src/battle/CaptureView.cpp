/*
 * Shows a capture as vanishing pieces and a filling marker, passing events down a chain. The
 * capture point's NeedCapture enables the pieces, its Started gives the timer to watch, and each
 * timer update removes pieces as needed and raises Updated with the share of time left. The marker
 * listens to the view alone: it grows on Started, fills on Updated and shrinks on Finished. The
 * view's Started comes from NeedCapture, not from the point's Started.
 */
#include "battle/CaptureView.h"

#include <algorithm>
#include <cmath>

#include "battle/TranchCapture.h"
#include "model/ITimer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"

// --- trench piece ---------------------------------------------------------------

void TranchPart::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_minScale", _minScale);
    platform::Field(v, "_maxScale", _maxScale);
    platform::Field(v, "_duration", _duration);
}

void TranchPart::Awake() { GetTransform()->SetLocalScale(glm::vec3(0.0f)); }

void TranchPart::Enable() {
    ScaleTo(platform::Random::Range(_minScale, _maxScale));
    _isEnabled = true;
}

void TranchPart::Disable() {
    ScaleTo(0.0f);
    // The flag drops at once, not when the shrink ends; the loop in OnTimerUpdated counts on this
    // to move on to the next piece.
    _isEnabled = false;
}

void TranchPart::ScaleTo(float scale) {
    // The latest change wins: a piece that vanishes while still growing
    // must not grow back when the older tween goes on.
    _tween.Kill();
    _tween = platform::Tweens::Of(GetWorld()).Scale(GetTransform(), glm::vec3(scale), _duration);
}

// --- pieces following the countdown ------------------------------------------

void CaptureView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_capture", _capture);
    platform::Field(v, "_parts", _parts);
    platform::Field(v, "_particles", _particles);
}

void CaptureView::OnEnable() {
    if (TranchCapture* capture = _capture.Get()) {
        capture->NeedCapture.Add<&CaptureView::OnNeedCapture>(this);
        capture->Started.Add<&CaptureView::OnCaptureStarted>(this);
        capture->Finished.Add<&CaptureView::OnCaptureFinished>(this);
    }
}

void CaptureView::OnDisable() {
    UnwatchTimer();
    if (TranchCapture* capture = _capture.Get()) {
        capture->NeedCapture.Remove<&CaptureView::OnNeedCapture>(this);
        capture->Started.Remove<&CaptureView::OnCaptureStarted>(this);
        capture->Finished.Remove<&CaptureView::OnCaptureFinished>(this);
    }
}

float CaptureView::GetEnabledPercent() const {
    if (_parts.empty()) return 0.0f;  // no pieces: nothing to take away (and no 0/0)
    // Missing pieces count in the total but not as enabled: with one of four gone the result is at
    // most 0.75.
    const auto enabled = std::count_if(_parts.begin(), _parts.end(), [](const auto& p) { return p && p->IsEnabled(); });
    return static_cast<float>(enabled) / static_cast<float>(_parts.size());
}

void CaptureView::OnNeedCapture() {
    for (const auto& p : _parts)
        if (TranchPart* part = p.Get()) part->Enable();
    for (const auto& e : _particles)
        if (platform::ParticleEffect* effect = e.Get()) effect->Play();
    Started.Raise();
}

void CaptureView::OnCaptureStarted() {
    // Every stay starts the point's timer afresh, without the last stay's listeners.
    UnwatchTimer();
    if (TranchCapture* capture = _capture.Get()) WatchTimer(capture->GetTimer());
}

void CaptureView::WatchTimer(Velmor::IdleGame::Model::ITimer* timer) {
    _timer = timer;
    if (_timer) _timer->Updated.Add<&CaptureView::OnTimerUpdated>(this);
}

void CaptureView::UnwatchTimer() {
    // The watched timer is still alive only while it is the point's current
    // one (a point's timer goes with the point).
    TranchCapture* capture = _capture.Get();
    // Only the pointer values are compared until they match, so a timer that no longer exists is
    // not dereferenced.
    if (_timer && capture && capture->GetTimer() == _timer) _timer->Updated.Remove<&CaptureView::OnTimerUpdated>(this);
    _timer = nullptr;
}

TranchPart* CaptureView::FirstEnabledPart() const {
    for (const auto& p : _parts)
        if (TranchPart* part = p.Get(); part && part->IsEnabled()) return part;
    return nullptr;
}

void CaptureView::OnTimerUpdated() {
    if (!_timer) return;
    const float total = _timer->TotalTime();
    const float f = total > 0.0f ? _timer->TimeLeft() / total : 0.0f;
    // Disables as many pieces as the time calls for, even after a long frame: with ten pieces and
    // 3.6 s left of 5, f is 0.72, so the share falls from 1 to 0.9, 0.8 and 0.7 and three pieces
    // go.
    while (f < GetEnabledPercent()) {
        TranchPart* part = FirstEnabledPart();
        // Ends the loop if f is negative and no piece is left, as a share of 0 would stay above f
        // forever.
        if (!part) break;
        part->Disable();
    }
    Updated.Raise(f);
}

void CaptureView::OnCaptureFinished() {
    UnwatchTimer();
    for (const auto& p : _parts)
        if (TranchPart* part = p.Get(); part && part->IsEnabled()) part->Disable();
    Finished.Raise();
}

// --- progress marker --------------------------------------------------------------

void CaptureImage::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_image", _image);
    platform::Field(v, "_capture", _capture);
    platform::Field(v, "_speed", _speed);
    platform::Field(v, "_targetImage", _targetImage);
    platform::Field(v, "_scaleDelay", _scaleDelay);
}

void CaptureImage::Awake() {
    // Read before the scale is zeroed, as OnStarted grows the marker back to this value.
    _startScale = GetTransform()->LocalScale();
    GetTransform()->SetLocalScale(glm::vec3(0.0f));
}

void CaptureImage::OnEnable() {
    if (CaptureView* view = _capture.Get()) {
        view->Updated.Add<&CaptureImage::OnUpdated>(this);
        view->Started.Add<&CaptureImage::OnStarted>(this);
        view->Finished.Add<&CaptureImage::OnFinished>(this);
    }
    _pulse = StartRoutine(Pulse());
}

void CaptureImage::OnDisable() {
    if (CaptureView* view = _capture.Get()) {
        view->Updated.Remove<&CaptureImage::OnUpdated>(this);
        view->Started.Remove<&CaptureImage::OnStarted>(this);
        view->Finished.Remove<&CaptureImage::OnFinished>(this);
    }
    StopRoutine(_pulse);
}

void CaptureImage::OnUpdated(float remaining) {
    platform::Image* image = _image.Get();
    if (!image) return;
    const float target = 1.0f - remaining;
    const float step = _speed * GetTime().deltaTime;
    const float now = image->FillAmount();
    // The fill moves toward the target by one step at most: from 0.1 with target 0.5 and step 0.2
    // it goes to 0.3. The step must not be negative, since std::clamp needs ordered bounds.
    image->SetFillAmount(now + std::clamp(target - now, -step, step));
}

void CaptureImage::OnStarted() {
    _isRunning = true;
    // A hide animation still under way would otherwise go on writing the same scale as the new
    // tween.
    _tween.Kill();
    _tween = platform::Tweens::Of(GetWorld()).Scale(GetTransform(), _startScale, 0.2f);
}

void CaptureImage::OnFinished() {
    _isRunning = false;
    _tween.Kill();
    _tween = platform::Tweens::Of(GetWorld()).Scale(GetTransform(), glm::vec3(0.0f), _scaleDelay);
}

platform::Routine CaptureImage::Pulse() {
    while (true) {
        if (platform::Transform* target = _targetImage.Get()) {
            // A ping-pong of game time / 3 between 0 and 0.1: up over 0.3 s, down over the next 0.3 s.
            const float t = static_cast<float>(std::fmod(GetTime().time / 3.0, 0.2));
            // At 0.45 s t is 0.15, past the peak, so p is 0.05 and the scale 1.05.
            const float p = t <= 0.1f ? t : 0.2f - t;
            target->SetLocalScale(glm::vec3(1.0f + p));
        }
        // The wait stands outside the check: with no target image the loop would otherwise spin
        // without ever giving the frame back.
        co_await platform::NextFrame{};
    }
}
