#include "stacks/BoxStackView.h"

#include <algorithm>

#include "platform/runtime/Transform.h"

namespace Velmor::IdleGame {

using platform::Transform;

void BoxStackView::Reflect(platform::FieldVisitor& v) {
    StackView::Reflect(v);
    platform::Field(v, "_size", _size);
    platform::Field(v, "_distanceBetweenObjects", _distanceBetweenObjects);
}

glm::vec3 BoxStackView::SlotPosition(int index) const {
    // A row or layer of no items would divide by zero: count it as one.
    const int sx = std::max(1, _size.x);
    const int sz = std::max(1, _size.z);
    const int x = index % sx;
    const int y = index / (sx * sz);
    const int z = (index / sx) % sz;
    return glm::vec3(static_cast<float>(x) * _distanceBetweenObjects.x, static_cast<float>(y) * _distanceBetweenObjects.y,
                     static_cast<float>(z) * _distanceBetweenObjects.z);
}

glm::vec3 BoxStackView::CalculateAddEndPosition(Transform* container, Transform*) {
    return SlotPosition(container->ChildCount());
}

void BoxStackView::Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) {
    int i = 0;
    for (const Model::StackableObject* item : unsortedTransforms) {
        Transform* view = LiveView(item);
        if (!view) continue;
        MoveTo(view, SlotPosition(i++), animationDuration);
    }
}

}  // namespace Velmor::IdleGame
