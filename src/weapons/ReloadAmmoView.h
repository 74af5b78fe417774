#pragma once
// The reload indicator over a soldier's head: hidden when created, shown while
// the soldier stands at (or walks to) the reload spot, turned every frame to
// face the main camera.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

namespace platform {
class Camera;
class GameObject;
}  // namespace platform

class ReloadAmmoView : public platform::Component, public platform::Reusable {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    /// A pooled soldier's next life looks the camera up again, as a new one does.
    void ResetForReuse() override { _camera.Reset(); }

    void ShowAmmoReloadingCanvas();
    void HideAmmoReloadingCanvas();
    bool IsShown() const;

private:
    platform::Ref<platform::GameObject> _reloadAmmoCanvas;  ///< the indicator's object
    platform::Ref<platform::Camera> _camera;                // the main camera, looked up while unknown
};
