/*
 * Lays items out in a row along the container's local x. A new item is placed by the number of
 * children already there, while a sort first fixes the left-to-right order from the positions of
 * the moment and then moves the items into consecutive places.
 */
#include "stacks/HorizontalStackView.h"

#include <algorithm>
#include <utility>

#include "platform/present/Tween.h"
#include "platform/runtime/Transform.h"

namespace Velmor::IdleGame {

using platform::Transform;

std::vector<Transform*> OrderByLocalX(const std::vector<Transform*>& views) {
    std::vector<std::pair<float, Transform*>> keyed;
    keyed.reserve(views.size());
    // LiveView can leave null entries in the list; dropped here, they take no place in the row.
    for (Transform* v : views)
        if (v) keyed.emplace_back(v->LocalPosition().x, v);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Transform*> out;
    out.reserve(keyed.size());
    for (const auto& [key, v] : keyed) out.push_back(v);
    return out;
}

void HorizontalStackView::Reflect(platform::FieldVisitor& v) {
    StackView::Reflect(v);
    platform::Field(v, "_space", _space);
}

glm::vec3 HorizontalStackView::CalculateAddEndPosition(Transform* container, Transform* stackable) {
    // With 3 children, width 0.5 and _space 0.05 the new item goes to x = 3 × 0.55 = 1.65.
    const float n = static_cast<float>(container->ChildCount());
    return glm::vec3(n * (stackable->LossyScale().x + _space), 0.0f, 0.0f);
}

void HorizontalStackView::Sort(const std::vector<Model::StackableObject*>& unsortedTransforms,
                               float animationDuration) {
    std::vector<Transform*> views;
    views.reserve(unsortedTransforms.size());
    for (const Model::StackableObject* item : unsortedTransforms) views.push_back(LiveView(item));
    int i = 0;
    for (Transform* view : OrderByLocalX(views)) {
        // Landing first also ends a running punch, so the width read next is the item's own.
        GetTweens().Complete(view, true);
        const float w = view->LossyScale().x;
        // Each place uses the item's own width: widths 1 and 2 with _space 0.05 give x = 0 and
        // 2.05.
        MoveTo(view, glm::vec3(static_cast<float>(i++) * (w + _space), 0.0f, 0.0f), animationDuration);
    }
}

}  // namespace Velmor::IdleGame
