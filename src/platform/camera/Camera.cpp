#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

Camera* Camera::Main(const World& world) { return world.Get<Camera>(); }

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    _nearClipPlane = std::max(nearPlane, 1e-4f);
    _farClipPlane = std::max(farPlane, _nearClipPlane * 1.001f);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    const Transform* t = GetTransform();
    const glm::vec3 local = glm::inverse(t->Rotation()) * (world - t->Position());
    float depth = local.z;
    // On the camera's plane the divide has no answer; nudge it so the result
    // is far off screen rather than infinite or NaN.
    const float safe = std::abs(depth) < 1e-6f ? (depth < 0.0f ? -1e-6f : 1e-6f) : depth;
    const float tanHalf = std::tan(glm::radians(std::clamp(_fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float ndcX = local.x / (safe * tanHalf * Aspect());
    const float ndcY = local.y / (safe * tanHalf);
    return glm::vec3((ndcX * 0.5f + 0.5f) * _screenSize.x, (ndcY * 0.5f + 0.5f) * _screenSize.y, depth);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    // Our forward is +z; OpenGL cameras look down −z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(std::clamp(_fieldOfView, 1.0f, 179.0f)), Aspect(), _nearClipPlane,
                            _farClipPlane);
}

void Camera::OnEnable() {
    if (_main && !GetWorld().Get<Camera>()) GetWorld().Provide<Camera>(this);
}

void Camera::OnDisable() {
    if (GetWorld().Get<Camera>() != this) return;
    GetWorld().Provide<Camera>(nullptr);
    // Hand the role to another enabled main camera, if there is one.
    for (Camera* c : GetWorld().FindComponents<Camera>())
        if (c != this && c->_main && c->IsActiveAndEnabled()) {
            GetWorld().Provide<Camera>(c);
            break;
        }
}

void Camera::Reflect(FieldVisitor& v) {
    Field(v, "_fieldOfView", _fieldOfView);
    Field(v, "_nearClipPlane", _nearClipPlane);
    Field(v, "_farClipPlane", _farClipPlane);
    Field(v, "_blendTime", _blendTime);
    Field(v, "_main", _main);
}

}  // namespace platform
