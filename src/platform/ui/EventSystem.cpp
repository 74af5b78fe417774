/*
 * Turns raw pointer input into calls on UI handlers. A press searches the laid-out canvases from
 * the top, climbs from the element it hits to a handler, and is recorded under its pointer id.
 * Moves and the release look up that record and go to the same handler wherever the pointer is by
 * then, with the rectangle and scale captured at the press. The public calls build on each other,
 * so a guard reports just the outermost one to the tap.
 */
#include "platform/ui/EventSystem.h"

#include <exception>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

bool CatchesPresses(const GameObject* go) {
    for (const auto& c : go->Components()) {
        if (auto* g = ComponentCast<const Graphic>(c.get()); g && g->Enabled() && g->RaycastTarget()) return true;
        if (auto* j = ComponentCast<const Joystick>(c.get()); j && j->Enabled()) return true;
    }
    return false;
}

// The nearest pointer handler at or above `go`, not leaving its canvas.
Component* HandlerFor(GameObject* go, const Canvas* canvas) {
    for (Transform* t = go->GetTransform(); t; t = t->Parent()) {
        GameObject* o = t->GetGameObject();
        for (const auto& c : o->Components())
            if (ComponentCast<IPointerHandler>(c.get())) return c.get();
        // Tested after the object's components, so a handler on the canvas object itself is still
        // found.
        if (o == canvas->GetGameObject()) break;
    }
    return nullptr;
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Inside a convex quad given in order around its edge (either winding).
bool InQuad(const glm::vec2 (&q)[4], glm::vec2 p) {
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        // The sign tells on which side of the edge p lies; mixed signs mean outside, and zero (on
        // an edge line) fits either side. For a square from (0, 0) to (2, 2), the point (3, 1)
        // gives 2 on the bottom edge but -2 on the right one.
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        pos = pos || c > 0.0f;
        neg = neg || c < 0.0f;
    }
    return !(pos && neg);
}

}  // namespace

bool EventSystem::HitsElement(const Canvas& canvas, const UiElement& e, glm::vec2 p) const {
    if (!e.blocksRaycasts || e.alpha <= 0.0f || !CatchesPresses(e.object)) return false;
    if (!canvas.IsWorldSpace()) return e.rect.Contains(p);
    // An empty rectangle must stop here: collapsed to a point, it would make each cross product
    // zero and pass the quad test everywhere.
    if (!project_ || e.rect.size.x <= 0.0f || e.rect.size.y <= 0.0f) return false;
    const glm::mat4 toWorld = canvas.CanvasToWorld();
    const glm::vec2 corners[4] = {e.rect.min, {e.rect.Max().x, e.rect.min.y}, e.rect.Max(),
                                  {e.rect.min.x, e.rect.Max().y}};
    glm::vec2 quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = project_(glm::vec3(toWorld * glm::vec4(corners[i], 0.0f, 1.0f)));
    return InQuad(quad, p);
}

EventSystem::Hit EventSystem::RaycastHit(glm::vec2 p) {
    const auto& canvases = ui_.Canvases();
    // Both loops run backwards because the lists are in draw order and the last drawn lies on top.
    // The scratch list is refilled per canvas, so the hit keeps the object pointer and not the
    // element.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas* canvas = *it;
        scratch_.clear();
        canvas->Layout(scratch_);
        for (auto e = scratch_.rbegin(); e != scratch_.rend(); ++e)
            if (HitsElement(*canvas, *e, p)) return Hit{e->object, canvas};
    }
    return {};
}

GameObject* EventSystem::Raycast(glm::vec2 p) { return RaycastHit(p).object; }

EventSystem::Press* EventSystem::FindPress(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    for (const Press& p : presses_)
        if (p.pointerId == pointerId) return true;
    return false;
}

// Leaves overTarget alone; PointerUp sets it after its own raycast.
PointerEvent EventSystem::MakeEvent(const Press& p, glm::vec2 position) const {
    PointerEvent e;
    e.pointerId = p.pointerId;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.targetRect = p.rect;
    e.scaleFactor = p.scaleFactor;
    return e;
}

// A handler's error ends that delivery only, as an error in any hook does.
template <class F>
void EventSystem::Deliver(Component* handler, const char* what, F&& f) {
    try {
        f(*ComponentCast<IPointerHandler>(handler));
    } catch (const std::exception& ex) {
        LogHookError(handler, what, ex.what());
    } catch (...) {
        LogHookError(handler, what, "unknown error");
    }
}

EventSystem::TapScope::TapScope(EventSystem& owner, InputTap::Pointer kind, glm::vec2 position, int pointerId)
    : es(owner), outermost(!owner.tapping_) {
    // A nested call leaves tapping_ to its outer scope. If the PointerDown inside Click cleared
    // it, the following PointerUp would be reported as well.
    if (!outermost) return;
    es.tapping_ = true;
    if (es.tap_) es.tap_->OnPointer(kind, position, pointerId);
}

EventSystem::TapScope::~TapScope() {
    if (outermost) es.tapping_ = false;
}

void EventSystem::PointerDown(glm::vec2 position, int pointerId) {
    const TapScope tap(*this, InputTap::Pointer::Down, position, pointerId);
    // Ends the old press at its own starting point, so one pointer id never has two records. Being
    // nested, this release is not reported to the tap.
    if (Press* old = FindPress(pointerId)) PointerUp(old->pressPosition, pointerId);  // a lost release
    const Hit hit = RaycastHit(position);
    if (!hit.object) return;
    Component* handler = HandlerFor(hit.object, hit.canvas);
    // Returning without a record is what swallows the press: later moves and the release find
    // nothing to act on.
    if (!handler || !ComponentCast<IPointerHandler>(handler)->AcceptsPointer()) return;
    Press p;
    p.pointerId = pointerId;
    p.handler = handler;
    p.pressPosition = position;
    // Taken from the handler's object, not from the element hit, which may be just a label inside
    // a button.
    p.rect = hit.canvas->RectOf(handler->GetGameObject());
    p.scaleFactor = hit.canvas->ScaleFactor();
    // Recorded before delivery, so the handler already sees the pointer as down. The event is
    // built from the local copy and does not depend on presses_ staying unchanged.
    presses_.push_back(p);
    const PointerEvent e = MakeEvent(p, position);
    Deliver(handler, "OnPointerDown", [&](IPointerHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerMove(glm::vec2 position, int pointerId) {
    const TapScope tap(*this, InputTap::Pointer::Move, position, pointerId);
    Press* p = FindPress(pointerId);
    if (!p) return;
    Component* handler = p->handler.Get();
    // The handler may have gone or been disabled since the press. The record stays, and the
    // release removes it.
    if (!handler || !handler->IsActiveAndEnabled()) return;
    const PointerEvent e = MakeEvent(*p, position);
    Deliver(handler, "OnDrag", [&](IPointerHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerUp(glm::vec2 position, int pointerId) {
    const TapScope tap(*this, InputTap::Pointer::Up, position, pointerId);
    Press* p = FindPress(pointerId);
    if (!p) return;
    // Copied because the erase below invalidates p. Erasing before delivery means the handler sees
    // the pointer as up, and the record goes even when the handler can no longer be called.
    const Press press = *p;
    std::erase_if(presses_, [pointerId](const Press& q) { return q.pointerId == pointerId; });
    Component* handler = press.handler.Get();
    if (!handler || !handler->IsActiveAndEnabled()) return;
    PointerEvent e = MakeEvent(press, position);
    const Hit hit = RaycastHit(position);
    // Compares handlers, not elements: pressing a button's label and releasing on its background
    // still counts as over the target, while something now covering the button does not.
    e.overTarget = hit.object && HandlerFor(hit.object, hit.canvas) == handler;
    Deliver(handler, "OnPointerUp", [&](IPointerHandler& h) { h.OnPointerUp(e); });
}

void EventSystem::Click(glm::vec2 position, int pointerId) {
    // Opened first so that the tap gets one Click instead of a Down and an Up.
    const TapScope tap(*this, InputTap::Pointer::Click, position, pointerId);
    PointerDown(position, pointerId);
    PointerUp(position, pointerId);
}

}  // namespace platform
