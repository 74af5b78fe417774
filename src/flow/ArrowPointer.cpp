/*
 * Once SetTarget has supplied a target, each Update turns this object toward it and shows or hides
 * the arrow by distance.
 */
#include "flow/ArrowPointer.h"

#include <glm/geometric.hpp>

#include "platform/runtime/GameObject.h"

void ArrowPointer::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_visibilityDistance", _visibilityDistance);
    platform::Field(v, "_arrow", _arrow);
}

void ArrowPointer::Awake() {
    if (_arrow) _arrow->SetActive(false);
}

void ArrowPointer::SetTarget(platform::Transform* target) {
    _target = target;
    if (_arrow) _arrow->SetActive(true);
}

void ArrowPointer::Update() {
    platform::Transform* target = _target.Get();
    if (!target) return;
    platform::Transform* own = GetTransform();
    own->LookAt(target->Position());
    const bool near = glm::distance(own->Position(), target->Position()) < _visibilityDistance;
    // Touches the arrow only on a change: with the default 3.0, a shown arrow at 2.9 gets hidden,
    // and at exactly 3.0 it shows.
    if (_arrow && _arrow->ActiveSelf() == near) _arrow->SetActive(!near);
}
