/*
 * Places an element's rectangle inside its parent's, computed afresh on each call, so changed
 * anchors or offsets need no update step.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform {

UiRect RectTransform::LayoutIn(const UiRect& parent) const {
    const glm::vec2 boxMin = parent.min + parent.size * _anchorMin;
    const glm::vec2 boxMax = parent.min + parent.size * _anchorMax;
    glm::vec2 size = (boxMax - boxMin) + _sizeDelta;
    size = glm::max(size, glm::vec2(0.0f));  // a negative size is an empty element
    // Along x, with a parent from 0 to 400, anchors 0 and 1, size delta −100, pivot 0.5 and offset
    // 10, the size is 300, the pivot point 210 and the left edge 60.
    const glm::vec2 pivotPoint = boxMin + (boxMax - boxMin) * _pivot + _anchoredPosition;
    return UiRect{pivotPoint - size * _pivot, size};
}

void RectTransform::Reflect(FieldVisitor& v) {
    Field(v, "_anchorMin", _anchorMin);
    Field(v, "_anchorMax", _anchorMax);
    Field(v, "_pivot", _pivot);
    Field(v, "_anchoredPosition", _anchoredPosition);
    Field(v, "_sizeDelta", _sizeDelta);
}

}  // namespace platform
