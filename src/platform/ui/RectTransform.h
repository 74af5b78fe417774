#pragma once
// The 2D layout of a UI element, next to its object's Transform.
//
// The element's rectangle is placed inside its parent's rectangle:
//   - the anchors (0 … 1 of the parent's width and height) give a box in the
//     parent; with equal anchors the box is a point;
//   - the element's size is the anchor box's size plus `SizeDelta`;
//   - the element's pivot (0 … 1 of its own size) sits at the point of the
//     anchor box that the pivot names, moved by `AnchoredPosition`.
// Units are canvas units: reference pixels on a scaled screen canvas, screen
// pixels on a constant-pixel canvas (see Canvas.h). The Transform's local
// scale scales the element and its children about its pivot; the Transform's
// position and rotation are not used for UI layout.
#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/ui/UiRect.h"

namespace platform {

class RectTransform : public Component {
public:
    const glm::vec2& AnchorMin() const { return _anchorMin; }
    const glm::vec2& AnchorMax() const { return _anchorMax; }
    const glm::vec2& Pivot() const { return _pivot; }
    const glm::vec2& AnchoredPosition() const { return _anchoredPosition; }
    const glm::vec2& SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 a) { _anchorMin = a; }
    void SetAnchorMax(glm::vec2 a) { _anchorMax = a; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { _anchorMin = min; _anchorMax = max; }
    void SetPivot(glm::vec2 p) { _pivot = p; }
    void SetAnchoredPosition(glm::vec2 p) { _anchoredPosition = p; }
    void SetSizeDelta(glm::vec2 s) { _sizeDelta = s; }

    /// This element's rectangle inside `parent` (both in the parent's units).
    UiRect LayoutIn(const UiRect& parent) const;

    void Reflect(FieldVisitor& v) override;

private:
    glm::vec2 _anchorMin{0.5f};         ///< fraction of the parent, 0 … 1
    glm::vec2 _anchorMax{0.5f};         ///< fraction of the parent, 0 … 1
    glm::vec2 _pivot{0.5f};             ///< fraction of the own size, 0 … 1
    glm::vec2 _anchoredPosition{0.0f};  ///< canvas units
    glm::vec2 _sizeDelta{100.0f};       ///< canvas units
};

}  // namespace platform
