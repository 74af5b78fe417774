#pragma once
// What the player sees of a trench capture: the trench's sandbag pieces pop
// up when the capture is requested and vanish one by one in step with the
// countdown (CaptureView), and a world-space marker fills up with the
// progress and pulses (CaptureImage).
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/Event.h"
#include "platform/present/Tween.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class TranchCapture;

namespace platform {
class Image;
class ParticleEffect;
class Transform;
}  // namespace platform

namespace Velmor::IdleGame::Model {
class ITimer;
}

/// One sandbag piece of a trench: hidden (scale 0) until enabled.
class TranchPart : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

    /// Grows to a random size between `_minScale` and `_maxScale`.
    void Enable();
    /// Shrinks to nothing.
    void Disable();
    bool IsEnabled() const { return _isEnabled; }

private:
    void ScaleTo(float scale);

    float _minScale = 0.5f;
    float _maxScale = 1.5f;
    float _duration = 0.3f;  ///< seconds of the grow or shrink, ≥ 0
    bool _isEnabled = false;
    platform::Tween _tween;
};

/// Follows a capture point: shows its pieces when it is requested and takes
/// them away as the live countdown runs down.
class CaptureView : public platform::Component {
public:
    /// Share of the countdown still to go (1 at the start of a stay, 0 at its end).
    platform::Event<float> Updated;
    platform::Event<> Started;
    platform::Event<> Finished;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Enabled pieces over all pieces; 0 without pieces.
    float GetEnabledPercent() const;
    const std::vector<platform::Ref<TranchPart>>& Parts() const { return _parts; }

private:
    void OnNeedCapture();
    void OnCaptureStarted();
    void OnTimerUpdated();
    void OnCaptureFinished();
    void WatchTimer(Velmor::IdleGame::Model::ITimer* timer);
    /// Stops listening to the watched timer, if it still exists.
    void UnwatchTimer();
    TranchPart* FirstEnabledPart() const;

    platform::Ref<TranchCapture> _capture;
    std::vector<platform::Ref<TranchPart>> _parts;  ///< in the order they vanish
    std::vector<platform::Ref<platform::ParticleEffect>> _particles;
    Velmor::IdleGame::Model::ITimer* _timer = nullptr;  ///< watched; only ever the capture point's live one
};

/// The capture's world-space progress marker.
class CaptureImage : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    /// Remembers the scene's scale and hides the marker.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnUpdated(float remaining);
    void OnStarted();
    void OnFinished();
    platform::Routine Pulse();

    platform::Ref<platform::Image> _image;
    platform::Ref<CaptureView> _capture;
    float _speed = 10.0f;  ///< fill units per second
    platform::Ref<platform::Transform> _targetImage;
    bool _isRunning = false;
    bool _isPlayerEnter = false;  ///< never set
    float _scaleDelay = 0.3f;     ///< seconds of the hide animation
    glm::vec3 _startScale{1.0f};
    platform::RoutineHandle _pulse;
    platform::Tween _tween;
};
