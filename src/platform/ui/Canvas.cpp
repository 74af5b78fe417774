/*
 * Turns the object tree under a canvas into a flat list of output rectangles in draw order, each
 * with its scale, alpha and interaction flags. The walk starts from a root placement and derives
 * each child's placement from its parent's; nothing is cached, so each call reflects the tree as
 * it is now. The full layout and the lookup of one object share the same placing step and
 * therefore agree on the rectangle.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

// Where an object's layout space lands on the canvas: a point p of the
// object's layout space is at p * scale + offset in the canvas's output units.
struct Canvas::Placement {
    // Free of object scales: children are laid out against this rectangle, and scaling enters only
    // through scale and offset.
    UiRect local;
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    UiRect Output() const { return UiRect{local.min * scale + offset, local.size * scale}; }
};

namespace {

// Applies the groups found on `go` itself.
void ApplyGroups(const GameObject* go, float& alpha, bool& interactable, bool& blocks) {
    for (const auto& c : go->Components()) {
        auto* g = ComponentCast<const CanvasGroup>(c.get());
        // A flag turned off by an outer group stays off, since inner groups can only narrow what
        // they inherit.
        if (!g || !g->Enabled()) continue;
        alpha *= g->Alpha();
        interactable = interactable && g->Interactable();
        blocks = blocks && g->BlocksRaycasts();
    }
}

}  // namespace

float Canvas::ScaleFactor() const {
    if (IsWorldSpace() || _scaleMode == CanvasScaleMode::ConstantPixelSize) return 1.0f;
    const glm::vec2 screen = ScreenSize();
    // Keeps a zero reference size from dividing by zero. A 2160 × 2880 screen with the default
    // reference gives min(2, 1.5) = 1.5.
    const glm::vec2 ref = glm::max(_referenceResolution, glm::vec2(1.0f));
    return std::min(screen.x / ref.x, screen.y / ref.y);
}

glm::vec2 Canvas::ScreenSize() const {
    if (GetGameObject()) {
        if (auto* ui = GetWorld().Get<UiSystem>()) return ui->ScreenSize();
    }
    return UiSystem::kDefaultScreenSize;
}

UiRect Canvas::RootRect() const {
    if (IsWorldSpace()) {
        glm::vec2 size{100.0f}, pivot{0.5f};
        if (auto* rt = GetComponent<RectTransform>()) {
            size = glm::max(rt->SizeDelta(), glm::vec2(0.0f));
            pivot = rt->Pivot();
        }
        // Puts the pivot at the origin: size 200 × 100 with pivot 0.5 starts at (-100, -50).
        return UiRect{-size * pivot, size};
    }
    // The root covers the whole screen, so it can exceed the reference: 2160 × 2880 at factor 1.5
    // gives 1440 × 1920 units.
    return UiRect{glm::vec2(0.0f), ScreenSize() / ScaleFactor()};
}

glm::mat4 Canvas::CanvasToWorld() const {
    const float unit = 1.0f / std::max(_pixelsPerUnit, 1e-6f);
    return GetTransform()->LocalToWorld() * glm::scale(glm::mat4(1.0f), glm::vec3(unit));
}

// Appends without clearing, so a caller reusing a vector must empty it first. An inactive canvas
// adds nothing.
void Canvas::Layout(std::vector<UiElement>& out) const {
    const GameObject* go = GetGameObject();
    if (!go || !go->ActiveInHierarchy()) return;
    Placement root;
    root.local = RootRect();
    root.scale = glm::vec2(ScaleFactor());
    ApplyGroups(go, root.alpha, root.interactable, root.blocksRaycasts);
    out.push_back(UiElement{const_cast<GameObject*>(go), root.Output(), root.scale, root.alpha, root.interactable,
                            root.blocksRaycasts});
    LayoutChildren(go, root, out);
}

namespace {

// The placement of `child` inside its parent's placement.
template <class P>
P PlaceChild(const GameObject* child, const P& parent) {
    // A child without a RectTransform keeps its parent's rectangle, scale and offset; only its
    // groups take effect.
    P p = parent;
    if (auto* rt = child->GetComponent<RectTransform>()) {
        p.local = rt->LayoutIn(parent.local);
        const glm::vec2 s(child->GetTransform()->LocalScale());
        const glm::vec2 pivotPoint = p.local.min + p.local.size * rt->Pivot();
        // Scales about the pivot, which must stay where the parent put it. With parent scale 2,
        // offset 0, pivot point 100 and s = 0.5, the offset becomes 100 and the scale 1, so the
        // pivot still lands on 200.
        p.offset = parent.offset + parent.scale * pivotPoint * (glm::vec2(1.0f) - s);
        p.scale = parent.scale * s;
    }
    ApplyGroups(child, p.alpha, p.interactable, p.blocksRaycasts);
    return p;
}

}  // namespace

void Canvas::LayoutChildren(const GameObject* go, const Placement& parent, std::vector<UiElement>& out) const {
    for (const Transform* t : go->GetTransform()->Children()) {
        const GameObject* child = t->GetGameObject();
        // ActiveSelf is enough because the walk never descends below an inactive object.
        if (!child->ActiveSelf() || child->GetComponent<Canvas>()) continue;
        const Placement p = PlaceChild(child, parent);
        out.push_back(UiElement{const_cast<GameObject*>(child), p.Output(), p.scale, p.alpha, p.interactable,
                                p.blocksRaycasts});
        LayoutChildren(child, p, out);
    }
}

// Does not look at active state, so an inactive object in the tree still gets its rectangle.
UiRect Canvas::RectOf(const GameObject* go) const {
    Placement p;
    if (!go || !PlaceWithin(go->GetTransform(), p)) return {};
    return p.Output();
}

// Walks up to this canvas and places each object on the way back down, so
// the chain between them lives on the stack (a press asks for its rect).
bool Canvas::PlaceWithin(const Transform* t, Placement& p) const {
    const GameObject* o = t->GetGameObject();
    if (o == GetGameObject()) {
        p.local = RootRect();
        p.scale = glm::vec2(ScaleFactor());
        return true;
    }
    if (o->GetComponent<Canvas>()) return false;  // belongs to a nested canvas
    if (!t->Parent()) return false;               // reached a root without meeting this canvas
    if (!PlaceWithin(t->Parent(), p)) return false;
    // Here p holds the parent's placement, filled in by the recursive call, and is replaced by
    // this object's.
    p = PlaceChild(o, p);
    return true;
}

void Canvas::OnEnable() {
    // Remembered so that OnDisable leaves the same system it joined.
    _registeredWith = GetWorld().Get<UiSystem>();
    if (_registeredWith) _registeredWith->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (_registeredWith) _registeredWith->RemoveCanvas(this);
    _registeredWith = nullptr;
}

void Canvas::Reflect(FieldVisitor& v) {
    Field(v, "_renderMode", _renderMode);
    Field(v, "_scaleMode", _scaleMode);
    Field(v, "_referenceResolution", _referenceResolution);
    Field(v, "_sortingOrder", _sortingOrder);
    Field(v, "_pixelsPerUnit", _pixelsPerUnit);
}

}  // namespace platform
