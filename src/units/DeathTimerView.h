#pragma once
// The countdown above a wounded friendly soldier: a filled image that empties
// as the death countdown runs, faded in when it starts and out when it ends,
// turned to face the camera on every update.
#include "model/ITimer.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

namespace platform {
class CanvasGroup;
class Image;
class Camera;
}  // namespace platform

namespace Velmor::IdleGame {

class DeathTimerView : public platform::Component, public platform::Reusable {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// A pooled soldier's next life: observing no timer until Init.
    void ResetForReuse() override;

    /// Observes `timer` (replacing any previous one), enabled or not.
    void Init(Model::ITimer* timer);
    /// Fades out whatever `_hideAlpha` says and empties both fills.
    void Hide();
    /// The fraction of the countdown still left, as shown.
    float DeathFillAmount() const;

private:
    void Attach();
    void Detach();
    void OnStart();
    void OnUpdate();
    void OnStopOrComplete();
    void ClearFills();

    platform::Ref<platform::CanvasGroup> _timerCanvasGroup;
    platform::Ref<platform::Image> _timerImage;
    platform::Ref<platform::Image> _skullImage;
    float _fadeDuration = 0.5f;  ///< seconds
    bool _hideAlpha = true;
    float _cameraRotation = 2.0f;  ///< factor of the facing formula
    Model::ITimer* _timer = nullptr;
    bool _attached = false;  // whether the handlers are on `_timer`'s events
    platform::Ref<platform::Camera> _camera;  // the main camera, looked up on creation (again while unknown)
};

}  // namespace Velmor::IdleGame
