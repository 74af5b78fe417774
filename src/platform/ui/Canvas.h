#pragma once
// The root of a UI tree.
//
// Screen canvases lie over the screen. With `ScaleWithScreenSize` (the
// default) the layout is made for the reference resolution (1080 × 1920,
// portrait) and scaled by min(screen width / 1080, screen height / 1920):
// on screens taller than the reference it matches the width, on wider ones
// the height, so the whole reference layout is always on screen. With
// `ConstantPixelSize` one canvas unit is one screen pixel (overlays that
// place elements at projected screen positions use this).
//
// World canvases are flat panels in the scene (timers over zones and
// soldiers): their rectangle is the canvas object's RectTransform size
// centred on its pivot, `_pixelsPerUnit` canvas units make one world unit,
// and the canvas object's Transform places the panel in the world.
//
// Elements are drawn in hierarchy order (a parent before its children,
// children in order), so later elements lie on top. A child object with a
// Canvas of its own is a separate canvas and is skipped by its parent.
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/ui/UiRect.h"

namespace platform {

class GameObject;
class UiSystem;

enum class CanvasRenderMode : int { ScreenSpace = 0, WorldSpace = 1 };
enum class CanvasScaleMode : int { ScaleWithScreenSize = 0, ConstantPixelSize = 1 };

/// One object of a canvas's tree after layout.
struct UiElement {
    GameObject* object = nullptr;
    /// Screen pixels on screen canvases, canvas units on world canvases.
    UiRect rect;
    /// Output units per layout unit here (canvas scale times the objects' scales).
    glm::vec2 scale{1.0f};
    float alpha = 1.0f;          ///< product of the groups' alphas
    bool interactable = true;    ///< every group allows interaction
    bool blocksRaycasts = true;  ///< every group blocks presses
};

class Canvas : public Component {
public:
    CanvasRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode m) { _renderMode = m; }
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode m) { _scaleMode = m; }
    bool IsWorldSpace() const { return _renderMode == CanvasRenderMode::WorldSpace; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const glm::vec2& ReferenceResolution() const { return _referenceResolution; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    /// Screen pixels per canvas unit (1 on world and constant-pixel canvases).
    float ScaleFactor() const;
    /// The canvas's own rectangle in canvas units.
    UiRect RootRect() const;
    /// World canvases: from canvas units (x, y, 0) to world space.
    glm::mat4 CanvasToWorld() const;

    /// Appends every active object of the tree, in draw order.
    void Layout(std::vector<UiElement>& out) const;
    /// Rectangle of one object of this canvas (as in `UiElement::rect`);
    /// a zero rectangle when `go` is not in this canvas's tree.
    UiRect RectOf(const GameObject* go) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& v) override;

private:
    friend class UiSystem;
    struct Placement;
    void LayoutChildren(const GameObject* go, const Placement& p, std::vector<UiElement>& out) const;
    bool PlaceWithin(const Transform* t, Placement& p) const;
    glm::vec2 ScreenSize() const;

    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};  ///< pixels, > 0
    int _sortingOrder = 0;         ///< higher screen canvases lie on top
    float _pixelsPerUnit = 100.0f; ///< world canvases: canvas units per world unit, > 0
    UiSystem* _registeredWith = nullptr;
};

}  // namespace platform
