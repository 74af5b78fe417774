#pragma once
// Player steering: every frame the character hands its path-finding agent a
// destination one unit ahead in the joystick's direction, turned so that
// pushing up walks away from the camera as seen on screen. Pausable.
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "model/IStopable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Joystick;
class NavMeshAgent;
class Transform;
class Animator;
}  // namespace platform

class UpgradableData;

namespace Velmor::IdleGame::Examples {

class BodyMovement : public platform::Component, public IStopable {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    void Pause() override;
    void Continue() override { _canMove = true; }
    /// False while held still (a camera show, the finish screen).
    bool CanMove() const { return _canMove; }
    /// Walking speed from the player's upgradable speed (world units per second).
    void SetSpeedData(const UpgradableData& data);
    /// 1 while the joystick is pushed past its dead zone, else 0.
    float MovementSpeed() const { return _movementSpeed; }

private:
    void FindCamera();

    platform::Ref<platform::Joystick> _input;
    platform::NavMeshAgent* _agent = nullptr;
    platform::Ref<platform::Transform> _cameraTransform;
    glm::mat3 _rotationMatrix{0.0f};  ///< rows/columns 0 and 2 rewritten each frame
    bool _canMove = true;
    float _movementSpeed = 0.0f;
};

/// Source of a steering direction (each component −1 … 1).
class PlayerInput : public platform::Component {
public:
    virtual glm::vec2 Direction() const = 0;
};

class JoystickInput : public PlayerInput {
public:
    void Reflect(platform::FieldVisitor& v) override;
    glm::vec2 Direction() const override;

private:
    platform::Ref<platform::Joystick> _joystick;
};

/// Reads the "Horizontal" and "Vertical" input axes each frame.
class KeyboardInput : public PlayerInput {
public:
    void Update() override;
    glm::vec2 Direction() const override { return _direction; }

private:
    glm::vec2 _direction{0.0f};
};

}  // namespace Velmor::IdleGame::Examples

struct PlayerConstants {
    static constexpr const char* IsMoving = "IsMoving";
    static constexpr const char* Death = "Death";
};

/// Switches the walk animation on and off and scales its playback speed.
class PlayerAnimations : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    float _walkAnimationSpeed = 1.0f;  ///< playback-speed factor of the walk
    platform::Animator* _animator = nullptr;
    Velmor::IdleGame::Examples::BodyMovement* _movement = nullptr;
};
