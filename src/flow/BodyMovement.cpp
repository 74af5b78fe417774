#include "flow/BodyMovement.h"

#include <cmath>
#include <limits>

#include "economy/UpgradableData.h"
#include "platform/camera/Camera.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/present/Animator.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Input.h"
#include "platform/ui/Joystick.h"

namespace Velmor::IdleGame::Examples {

void BodyMovement::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_input", _input); }

void BodyMovement::Awake() {
    _agent = GetComponent<platform::NavMeshAgent>();
    FindCamera();
    _rotationMatrix = glm::mat3(0.0f);
    _rotationMatrix[1][1] = 1.0f;
}

// The main camera becomes known when it is enabled; in a level that lists the
// player before the camera it is not there yet when the player is created,
// so it is looked up again at the first steering step instead of steering as
// if the camera had no yaw for the whole level.
void BodyMovement::FindCamera() {
    if (platform::Camera* main = platform::Camera::Main(GetWorld())) _cameraTransform = main->GetTransform();
}

void BodyMovement::Pause() {
    _canMove = false;
    _movementSpeed = 0.0f;
}

void BodyMovement::SetSpeedData(const UpgradableData& data) {
    if (_agent) _agent->speed = data.Value();
}

void BodyMovement::Update() {
    if (!_canMove) return;
    if (!_cameraTransform) FindCamera();
    glm::vec2 input(0.0f);
    if (platform::Joystick* joystick = _input.Get(); joystick && joystick->GetGameObject()->ActiveInHierarchy())
        input = joystick->Direction();
    glm::vec3 direction(input.x, 0.0f, input.y);
    const float length = std::sqrt(glm::dot(direction, direction));
    direction = length > 1e-5f ? direction / length : glm::vec3(0.0f);
    _movementSpeed = std::sqrt(glm::dot(direction, direction));

    // Twice the quaternion's y, not the Euler yaw: 0 for a camera without yaw,
    // so the joystick then maps straight onto the world's x and z.
    const float qy = _cameraTransform ? _cameraTransform->Rotation().y : 0.0f;
    const double theta = 2.0 * static_cast<double>(qy);
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    // Rows stored explicitly: row r, column k is _rotationMatrix[k][r] in GLM.
    _rotationMatrix[0][0] = c;
    _rotationMatrix[2][0] = -s;
    _rotationMatrix[0][2] = s;
    _rotationMatrix[2][2] = c;
    // Row vector times matrix.
    const glm::vec3 rotated = direction * _rotationMatrix;
    if (_agent) _agent->SetDestination(GetTransform()->Position() + rotated);
}

void JoystickInput::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_joystick", _joystick); }

glm::vec2 JoystickInput::Direction() const { return _joystick ? _joystick->Direction() : glm::vec2(0.0f); }

void KeyboardInput::Update() {
    if (platform::Input* input = GetWorld().Get<platform::Input>())
        _direction = glm::vec2(input->GetAxis("Horizontal"), input->GetAxis("Vertical"));
}

}  // namespace Velmor::IdleGame::Examples

void PlayerAnimations::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_walkAnimationSpeed", _walkAnimationSpeed);
}

void PlayerAnimations::Awake() {
    _animator = GetComponent<platform::Animator>();
    _movement = GetComponentInParent<Velmor::IdleGame::Examples::BodyMovement>();
}

void PlayerAnimations::Update() {
    if (!_animator || !_movement) return;
    const float speed = _movement->MovementSpeed();
    if (speed > std::numeric_limits<float>::denorm_min()) {  // above zero
        _animator->SetBool(PlayerConstants::IsMoving, true);
        _animator->SetSpeed(_walkAnimationSpeed * speed);
    } else {
        _animator->SetSpeed(1.0f);
        _animator->SetBool(PlayerConstants::IsMoving, false);
    }
}
