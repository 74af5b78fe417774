/*
 * Puts all items on the container's origin: a new item gets the zero position whatever the child
 * count, and a sort sends the views back there.
 */
#include "stacks/PointStackView.h"

#include "platform/runtime/Transform.h"
#include "stacks/HorizontalStackView.h"

namespace Velmor::IdleGame {

using platform::Transform;

void PointStackView::Reflect(platform::FieldVisitor& v) {
    StackView::Reflect(v);
    platform::Field(v, "_space", _space);
}

glm::vec3 PointStackView::CalculateAddEndPosition(Transform*, Transform*) { return glm::vec3(0.0f); }

void PointStackView::Sort(const std::vector<Model::StackableObject*>& unsortedTransforms, float animationDuration) {
    std::vector<Transform*> views;
    views.reserve(unsortedTransforms.size());
    for (const Model::StackableObject* item : unsortedTransforms) views.push_back(LiveView(item));
    // The target is the same for all, so OrderByLocalX matters here for dropping null views and
    // for the order of the moves.
    for (Transform* view : OrderByLocalX(views)) MoveTo(view, glm::vec3(0.0f), animationDuration);
}

}  // namespace Velmor::IdleGame
