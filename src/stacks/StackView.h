#pragma once
// Where the items of one stack stand, and the animation that takes them
// there. An added item is re-parented under `_container` and flies, turns,
// pops and (optionally) jumps into the slot the layout gives it; a removed
// item is detached and the others slide to close the gap. Layouts derive
// from this class (BoxStackView, HorizontalStackView, PointStackView).
// Driven only by its StackPresenter; knows nothing of capacities or layers.
//
// Every motion is a tween (platform::Tweens of the world), keyed by the
// item's transform, so "complete the item's tweens" lands an item that is
// still flying into another stack there first (that stack's add callback
// runs) before this view takes it over.
//
// Without a `_container` (unset in the scene, or destroyed) the view's own
// transform holds the items.
//
// The view remembers each item's transform as a weak reference taken when it
// was added: an item whose scene object was destroyed while still listed is
// skipped by later layouts instead of being reached through a stale pointer.
#include <vector>

#include <glm/glm.hpp>

#include "platform/present/Tween.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "stacks/Setting.h"

namespace platform {
class Transform;
class Tweens;
}  // namespace platform

namespace Velmor::IdleGame::Model {
class StackableObject;
}

namespace Velmor::IdleGame {

class StackView : public platform::Component, public platform::Reusable {
public:
    template <class T>
    using Setting = IdleGame::Setting<T>;
    using FloatSetting = IdleGame::FloatSetting;

    /// Places and animates a new item; `onComplete` (may be empty) runs when
    /// the item's move tween completes.
    void Add(Model::StackableObject* stackable, platform::TweenCallback onComplete);
    /// Detaches an item (to the scene root, keeping its world placement) and
    /// re-lays out the others. An item the view does not hold is still detached.
    void Remove(Model::StackableObject* stackable);

    /// Room for `items` held at once (up to 1024): the view's lists and its
    /// container's children fill to that without reallocating.
    void Reserve(int items);

    /// The items in the order they were added.
    const std::vector<Model::StackableObject*>& Stackables() const { return _stackables; }
    platform::Transform* Container() const { return _container.Get(); }

    // Setters for views built in code (scene files set the fields by name).
    void SetContainer(platform::Transform* container) { _container = platform::Ref<platform::Transform>(container); }
    void SetAnimationDuration(float seconds) { _animationDuration = seconds; }
    void SetScalePunch(FloatSetting setting) { _scalePunch = setting; }
    void SetJumpPower(FloatSetting setting) { _jumpPower = setting; }

    void Reflect(platform::FieldVisitor& v) override;
    /// A pooled carrier's next life holds no item.
    void ResetForReuse() override {
        _stackables.clear();
        _views.clear();
    }

protected:
    /// Local Euler angles (degrees) an added item ends with; (0, 0, 0).
    virtual glm::vec3 CalculateEndRotation(platform::Transform* container, platform::Transform* stackable);
    /// Local target of an item being added; called before it joins the
    /// container, so the container's child count is the number already placed.
    virtual glm::vec3 CalculateAddEndPosition(platform::Transform* container, platform::Transform* stackable) = 0;
    /// Moves all given items to their places over `animationDuration` seconds.
    virtual void Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) = 0;

    /// The view transform of a listed item, or null once its object is gone.
    platform::Transform* LiveView(const Model::StackableObject* stackable) const;
    /// Lands every running tween of `view` (callbacks fire), then tweens its
    /// local position to `position` over `duration`.
    void MoveTo(platform::Transform* view, const glm::vec3& position, float duration);
    platform::Tweens& GetTweens() const;
    /// `_container`, or the view's own transform when none is set (or it is gone).
    platform::Transform* ContainerOrSelf() const;

    platform::Ref<platform::Transform> _container;
    float _animationDuration = 0.15f;  ///< seconds, every tween of an add and of a re-layout
    FloatSetting _scalePunch{true, 1.1f};  ///< factor of the item's scale
    FloatSetting _jumpPower{false, 0.0f};  ///< jump height, container units
    std::vector<Model::StackableObject*> _stackables;

private:
    std::vector<platform::Ref<platform::Transform>> _views;  // parallel to _stackables
};

/// The view transform of an item.
platform::Transform* ViewOf(const Model::StackableObject& stackable);

}  // namespace Velmor::IdleGame
