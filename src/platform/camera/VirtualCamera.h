#pragma once
// A camera placement that the camera rig may show on the main camera. The
// enabled virtual camera with the highest `Priority` is shown; among equal
// priorities the one enabled most recently.
//
// Placement: with a `Follow` target the camera stands at the target's
// position plus `_followOffset` (world axes), else where its own Transform
// is; with a `LookAt` target it turns its forward axis to the target's
// position plus `_lookAtOffset`, else it keeps its own rotation. While shown,
// the rig writes that placement onto the virtual camera's own Transform too.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {

class CameraRig;
class Transform;

/// A camera placement in world space.
struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class VirtualCamera : public Component {
public:
    /// Higher wins; the whole 32-bit signed range is allowed.
    std::int32_t Priority = 10;
    /// Optional target whose position the camera keeps (plus the follow offset).
    Ref<Transform> Follow;
    /// Optional target the camera looks at (plus the look-at offset).
    Ref<Transform> LookAt;

    const glm::vec3& FollowOffset() const { return _followOffset; }
    void SetFollowOffset(const glm::vec3& o) { _followOffset = o; }
    const glm::vec3& LookAtOffset() const { return _lookAtOffset; }
    void SetLookAtOffset(const glm::vec3& o) { _lookAtOffset = o; }

    /// Where this camera wants to be now.
    CameraPose ComputePose() const;
    /// Order of enabling among the rig's cameras (larger is more recent).
    std::uint64_t EnableStamp() const { return _enableStamp; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    friend class CameraRig;
    glm::vec3 _followOffset{0.0f};  ///< world units, world axes
    glm::vec3 _lookAtOffset{0.0f};  ///< world units, world axes
    CameraRig* _rig = nullptr;
    std::uint64_t _enableStamp = 0;
};

}  // namespace platform
