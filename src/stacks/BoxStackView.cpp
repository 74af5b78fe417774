#include "stacks/BoxStackView.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/Errors.h"
#include "platform/runtime/Transform.h"

namespace Velmor::IdleGame {

using platform::Transform;

void BoxStackView::Reflect(platform::FieldVisitor& v) {
    StackView::Reflect(v);
    platform::Field(v, "_size", _size);
    // A layer of more items than a stack can count cannot be laid out.
    if (LayerSize() > std::numeric_limits<std::int32_t>::max())
        throw platform::FieldValueError("_size", "a layer of x × z = " + std::to_string(_size.x) + " × " +
                                                     std::to_string(_size.z) + " items is more than 2147483647");
    platform::Field(v, "_distanceBetweenObjects", _distanceBetweenObjects);
}

std::int64_t BoxStackView::LayerSize() const {
    // A row or layer of no items would divide by zero: count it as one.
    return std::int64_t{std::max(1, _size.x)} * std::max(1, _size.z);
}

glm::vec3 BoxStackView::SlotPosition(int index) const {
    // In 64 bits, so that even a layout set in code that overflows an int
    // lays out (everything on the ground layer) instead of dividing by zero.
    const std::int64_t sx = std::max(1, _size.x);
    const std::int64_t sz = std::max(1, _size.z);
    const std::int64_t x = index % sx;
    const std::int64_t y = index / LayerSize();
    const std::int64_t z = (index / sx) % sz;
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
