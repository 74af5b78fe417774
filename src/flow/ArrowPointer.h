#pragma once
// The arrow that hangs over the player and points at the tutorial's next
// goal. It turns toward its target every frame and hides while the player is
// close enough to see the goal for itself.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class ArrowPointer : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    /// Points at `target` and shows the arrow.
    void SetTarget(platform::Transform* target);
    platform::Transform* Target() const { return _target.Get(); }

private:
    float _visibilityDistance = 3.0f;  ///< world units; closer than this the arrow hides
    platform::Ref<platform::GameObject> _arrow;
    platform::Ref<platform::Transform> _target;
};
