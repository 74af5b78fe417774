#pragma once
// Camera shows: a dedicated virtual camera that, on request, follows and looks
// at a target with the highest priority for `_delay` seconds; the gameplay
// pause holds the player's stoppable components still for the same time.
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class VirtualCamera;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame {
class IStopable;
}

class ShowCamera : public platform::Component {
public:
    /// The show's duration in seconds, at the start of every show.
    platform::Event<float> Activated;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Show(platform::Transform* target);
    float Delay() const { return _delay; }
    void Reset();

private:
    float _delay = 2.0f;  ///< seconds a show lasts
    platform::VirtualCamera* _camera = nullptr;
};

class GameplayPause : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reset();

private:
    void OnActivated(float delay);

    platform::Ref<ShowCamera> _camera;
    std::vector<Velmor::IdleGame::IStopable*> _stopables;  ///< on the own object, in component order
};

/// Starts a show of itself when the player walks into its trigger (testing aid).
class TestShowTrigger : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    platform::Ref<ShowCamera> _camera;
};
