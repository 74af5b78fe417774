#pragma once
// Alpha and interactivity of a UI subtree. Groups nest: an element's
// effective alpha is the product of the alphas of every group on it and its
// ancestors, and it is interactable only if every such group is.
#include "platform/runtime/Component.h"

namespace platform {

class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    /// Clamped to 0 … 1.
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// When false the subtree lets pointer presses through to what lies below.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    /// Product of this group's alpha and its ancestors' groups' alphas.
    float EffectiveAlpha() const;

    void Reflect(FieldVisitor& v) override;

private:
    float _alpha = 1.0f;  ///< 0 (invisible) … 1 (opaque)
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

class GameObject;
/// What the groups on `go` and its ancestors allow (disabled groups count as absent).
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject* go);

}  // namespace platform
