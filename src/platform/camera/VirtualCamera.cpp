/*
 * Works out a camera pose on demand from the optional targets, and keeps the camera listed with
 * the world's CameraRig while it is enabled. Enabling stores the rig pointer that disabling uses
 * and then clears.
 */
#include "platform/camera/VirtualCamera.h"

#include <cmath>

#include "platform/camera/CameraRig.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

CameraPose VirtualCamera::ComputePose() const {
    const Transform* self = GetTransform();
    CameraPose pose{self->Position(), self->Rotation()};
    if (const Transform* follow = Follow.Get()) pose.position = follow->Position() + _followOffset;
    if (const Transform* target = LookAt.Get()) {
        const glm::vec3 dir = target->Position() + _lookAtOffset - pose.position;
        // The aim starts from the position already moved by Follow. A target within about 1e-6
        // units of it gives no direction to normalize, so the rotation stays as it was.
        if (glm::dot(dir, dir) > 1e-12f) {
            const glm::vec3 d = glm::normalize(dir);
            // Looking straight up or down: any up that is not parallel will do.
            const glm::vec3 up = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            pose.rotation = glm::quatLookAtLH(d, up);
        }
    }
    return pose;
}

void VirtualCamera::OnEnable() {
    _rig = GetWorld().Get<CameraRig>();
    if (_rig) _rig->Add(this);
}

void VirtualCamera::OnDisable() {
    if (_rig) _rig->Remove(this);
    _rig = nullptr;
}

void VirtualCamera::Reflect(FieldVisitor& v) {
    Field(v, "Priority", Priority);
    Field(v, "Follow", Follow);
    Field(v, "LookAt", LookAt);
    Field(v, "_followOffset", _followOffset);
    Field(v, "_lookAtOffset", _lookAtOffset);
}

}  // namespace platform
