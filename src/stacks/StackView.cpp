/*
 * Keeps a stack's items and weak references to their transforms in two lists that share indexes,
 * and moves those transforms with tweens. Adding gets a slot from the derived layout, re-parents
 * the transform and starts the motion; removing detaches it and lets the layout's Sort place the
 * rest. Both first complete the item's running tweens, so callbacks of an earlier add can run
 * inside these calls.
 */
#include "stacks/StackView.h"

#include <algorithm>

#include "model/StackableObject.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"

namespace Velmor::IdleGame {

using platform::Transform;

platform::Transform* ViewOf(const Model::StackableObject& stackable) { return stackable.View(); }

void StackView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_container", _container);
    platform::Field(v, "_animationDuration", _animationDuration);
    platform::Field(v, "_scalePunch", _scalePunch);
    platform::Field(v, "_jumpPower", _jumpPower);
}

glm::vec3 StackView::CalculateEndRotation(Transform*, Transform*) { return glm::vec3(0.0f); }

platform::Tweens& StackView::GetTweens() const { return platform::Tweens::Of(GetWorld()); }

void StackView::Add(Model::StackableObject* stackable, platform::TweenCallback onComplete) {
    Transform* t = ViewOf(*stackable);
    Transform* container = ContainerOrSelf();
    const glm::vec3 end = CalculateAddEndPosition(container, t);
    const glm::vec3 rotation = CalculateEndRotation(container, t);
    const glm::vec3 scale = t->LocalScale();
    platform::Tweens& tweens = GetTweens();

    // An item still flying into another stack lands there first; that
    // stack's callback (its Added) runs now, before this view takes it over.
    tweens.Complete(t, true);
    t->SetParent(container, true);

    platform::Tween move = tweens.LocalMove(t, end, _animationDuration);
    if (onComplete) move.OnComplete(std::move(onComplete));
    tweens.LocalRotate(t, rotation, _animationDuration);
    if (_scalePunch.Enabled()) {
        // The punch is relative to the item's own scale: at 1.1, an item of scale 2 is punched by
        // 2.2 per axis.
        const float v = _scalePunch.Value();
        tweens.PunchScale(t, scale * v, _animationDuration, 10, 1.0f);
    }
    if (_jumpPower.Enabled()) tweens.LocalJump(t, end, _jumpPower.Value(), 1, _animationDuration);

    _stackables.push_back(stackable);
    _views.emplace_back(t);
}

void StackView::Reserve(int items) {
    constexpr int kMostReserved = 1024;  // a far larger capacity is broken data
    items = std::min(items, kMostReserved);
    // Zero and negative capacities stop here; a negative one would turn into a huge size in the
    // cast below.
    if (items <= 0) return;
    const auto n = static_cast<std::size_t>(items);
    _stackables.reserve(n);
    _views.reserve(n);
    // The container may hold other children besides the items it has now.
    Transform* container = ContainerOrSelf();
    // The min keeps the unsigned subtraction from wrapping when listed items outnumber children.
    // With 5 children, 2 of them listed, and room for 20, space for 23 is reserved.
    const std::size_t others = container->Children().size() - std::min(container->Children().size(), _stackables.size());
    container->ReserveChildren(others + n);
}

void StackView::Remove(Model::StackableObject* stackable) {
    Transform* t = ViewOf(*stackable);
    GetTweens().Complete(t, true);  // a pending add callback runs now
    t->SetParent(nullptr, true);

    // Searched after Complete, because a callback that changes the lists would invalidate an
    // earlier iterator.
    auto it = std::find(_stackables.begin(), _stackables.end(), stackable);
    if (it != _stackables.end()) {
        // The view goes first: its index comes from `it`, which the next erase invalidates.
        _views.erase(_views.begin() + (it - _stackables.begin()));
        _stackables.erase(it);
    }
    Sort(_stackables, _animationDuration);
}

Transform* StackView::ContainerOrSelf() const {
    Transform* c = _container.Get();
    return c ? c : GetTransform();
}

Transform* StackView::LiveView(const Model::StackableObject* stackable) const {
    auto it = std::find(_stackables.begin(), _stackables.end(), stackable);
    if (it == _stackables.end()) return nullptr;
    return _views[static_cast<std::size_t>(it - _stackables.begin())].Get();
}

// Completing first fires a pending add callback early and leaves no older move competing for the
// position.
void StackView::MoveTo(Transform* view, const glm::vec3& position, float duration) {
    platform::Tweens& tweens = GetTweens();
    tweens.Complete(view, true);
    tweens.LocalMove(view, position, duration);
}

}  // namespace Velmor::IdleGame
