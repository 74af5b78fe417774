#pragma once
// Small effects level designers put on scene objects: a marker that swells
// while the player stands in it, and a sign that faces away from the camera.
#include <glm/vec3.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Transform;
}

/// Swells its target while the player (the wallet carrier) is in its trigger.
class Scaler : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    void Restart(glm::vec3 target);
    platform::Routine ScaleTo(glm::vec3 target);

    platform::Ref<platform::Transform> _targetTranform;
    float _maxScale = 1.2f;  ///< swollen scale, × the resting scale
    float _speed = 0.2f;     ///< fraction of the remaining difference per frame, 0 … 1
    glm::vec3 _startScale{1.0f};
    bool _isRunning = false;
    platform::RoutineHandle _scaling;  ///< the newest scaling routine
};

/// Turns once, on creation, to face straight away from the main camera.
class LookToCamera : public platform::Component {
public:
    void Awake() override;
    void Start() override;

private:
    bool FaceAwayFromCamera();

    bool _turned = false;
};
