#include "weapons/ReloadAmmoView.h"

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

void ReloadAmmoView::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_reloadAmmoCanvas", _reloadAmmoCanvas); }

void ReloadAmmoView::Awake() { HideAmmoReloadingCanvas(); }

void ReloadAmmoView::LateUpdate() {
    platform::GameObject* canvas = _reloadAmmoCanvas.Get();
    if (!canvas || !canvas->ActiveInHierarchy()) return;
    // A soldier trained before the level made its camera finds it later.
    if (!_camera) _camera = platform::Ref<platform::Camera>(platform::Camera::Main(GetWorld()));
    const platform::Camera* camera = _camera.Get();
    if (!camera) return;
    // Looking at the point mirrored through the soldier turns the
    // indicator's face along the camera's line of sight: readable from it.
    const glm::vec3 self = GetTransform()->Position();
    canvas->GetTransform()->LookAt(2.0f * self - camera->GetTransform()->Position());
}

void ReloadAmmoView::ShowAmmoReloadingCanvas() {
    if (platform::GameObject* canvas = _reloadAmmoCanvas.Get()) canvas->SetActive(true);
}

void ReloadAmmoView::HideAmmoReloadingCanvas() {
    if (platform::GameObject* canvas = _reloadAmmoCanvas.Get()) canvas->SetActive(false);
}

bool ReloadAmmoView::IsShown() const {
    const platform::GameObject* canvas = _reloadAmmoCanvas.Get();
    return canvas && canvas->ActiveSelf();
}
