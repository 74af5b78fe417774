/*
 * Raises a virtual camera above the others for a set time and pauses gameplay for as long. Show
 * aims the camera, raises its priority and then announces the delay; GameplayPause hears this and
 * pauses its components. Each side schedules its own Reset with that same delay, so neither tells
 * the other when the show ends.
 */
#include "flow/ShowCamera.h"

#include <limits>

#include "flow/BodyMovement.h"
#include "model/IStopable.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"

namespace {
constexpr int kLowest = std::numeric_limits<int>::min();
constexpr int kHighest = std::numeric_limits<int>::max();
}  // namespace

void ShowCamera::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_delay", _delay); }

void ShowCamera::Awake() {
    _camera = GetComponent<platform::VirtualCamera>();
    // The lowest possible int keeps this camera from outranking another until a show begins.
    if (_camera) _camera->Priority = kLowest;
}

void ShowCamera::Show(platform::Transform* target) {
    if (_camera) {
        _camera->Follow = target;
        _camera->LookAt = target;
        _camera->Priority = kHighest;
    }
    // Raised even when the object has no virtual camera, so listeners still pause for the full
    // delay.
    Activated.Raise(_delay);
    Invoke<&ShowCamera::Reset>(_delay);
}

void ShowCamera::Reset() {
    if (_camera) _camera->Priority = kLowest;
}

void GameplayPause::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_camera", _camera); }

void GameplayPause::Awake() {
    // Collected once, so a stoppable component added to the object later is not paused.
    _stopables = GetGameObject()->GetComponents<Velmor::IdleGame::IStopable>();
}

void GameplayPause::OnEnable() {
    if (_camera) _camera->Activated.Add<&GameplayPause::OnActivated>(this);
}

void GameplayPause::OnDisable() {
    if (_camera) _camera->Activated.Remove<&GameplayPause::OnActivated>(this);
}

void GameplayPause::OnActivated(float delay) {
    for (auto* s : _stopables) s->Pause();
    Invoke<&GameplayPause::Reset>(delay);
}

void GameplayPause::Reset() {
    for (auto* s : _stopables) s->Continue();
}

void TestShowTrigger::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_camera", _camera); }

void TestShowTrigger::OnTriggerEnter(platform::Collider& other) {
    if (_camera && other.GetGameObject()->GetComponent<Velmor::IdleGame::Examples::BodyMovement>())
        _camera->Show(GetTransform());
}
