#include "flow/Effects.h"

#include <algorithm>

#include "economy/CurrencyHolder.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"

void Scaler::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_targetTranform", _targetTranform);
    platform::Field(v, "_maxScale", _maxScale);
    platform::Field(v, "_speed", _speed);
}

void Scaler::OnEnable() {
    if (_targetTranform) _startScale = _targetTranform->LocalScale();
}

void Scaler::OnTriggerEnter(platform::Collider& other) {
    if (!other.GetGameObject()->GetComponent<Velmor::IdleGame::SoftCurrencyHolder>()) return;
    Restart(_startScale * _maxScale);
}

void Scaler::OnTriggerExit(platform::Collider& other) {
    if (!other.GetGameObject()->GetComponent<Velmor::IdleGame::SoftCurrencyHolder>()) return;
    Restart(_startScale);
}

// The flag alone ends the running routine only if that routine steps before
// the new one raises the flag again. An enter and a leave in consecutive
// frames break that (the newer routine has not run yet when the next event
// comes), which left two routines pulling the scale both ways for ever. So
// the previous routine is also stopped here; it would have ended without
// another step anyway.
void Scaler::Restart(glm::vec3 target) {
    _isRunning = false;
    StopRoutine(_scaling);
    _scaling = StartRoutine(ScaleTo(target));
}

platform::Routine Scaler::ScaleTo(glm::vec3 target) {
    // One frame first: a routine still running sees _isRunning false at its
    // next step and ends, so the newest one takes over.
    co_await platform::NextFrame{};
    _isRunning = true;
    while (true) {
        platform::Transform* t = _targetTranform.Get();
        if (!t) co_return;
        const glm::vec3 current = t->LocalScale();
        const glm::vec3 d = target - current;
        if (glm::dot(d, d) < 1e-10f || !_isRunning) {
            _isRunning = false;
            co_return;
        }
        t->SetLocalScale(current + d * std::clamp(_speed, 0.0f, 1.0f));
        co_await platform::NextFrame{};
    }
}

void LookToCamera::Awake() { _turned = FaceAwayFromCamera(); }

// The main camera becomes known when it is enabled: a sign created before the
// camera in the same level turns once the whole level is awake instead.
void LookToCamera::Start() {
    if (!_turned) _turned = FaceAwayFromCamera();
}

bool LookToCamera::FaceAwayFromCamera() {
    platform::Camera* main = platform::Camera::Main(GetWorld());
    if (!main) return false;
    const glm::vec3 own = GetTransform()->Position();
    GetTransform()->LookAt(2.0f * own - main->GetTransform()->Position());
    return true;
}
