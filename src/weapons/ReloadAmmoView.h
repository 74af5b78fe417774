#pragma once
// The reload indicator over a soldier's head: hidden when created, shown while
// the soldier stands at (or walks to) the reload spot, turned every frame to
// face the main camera.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Camera;
class GameObject;
}  // namespace platform

class ReloadAmmoView : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    void ShowAmmoReloadingCanvas();
    void HideAmmoReloadingCanvas();
    bool IsShown() const;

private:
    platform::Ref<platform::GameObject> _reloadAmmoCanvas;  ///< the indicator's object
    platform::Ref<platform::Camera> _camera;                // the main camera, looked up while unknown
};
