/*
 * Turns a press and its drags into a direction of length at most 1. The press sets the centre and
 * the held flag, Steer works out the direction from the offset to that centre, and release,
 * disabling and Reset share one path back to zero. Background and handle are optional; steering
 * works without them.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Joystick::SetGraphics(RectTransform* background, RectTransform* handle) {
    _background = background;
    _handle = handle;
    // A background assigned in the middle of a press shows at once; otherwise it starts hidden.
    ShowBackground(_held);
}

void Joystick::Awake() { ShowBackground(false); }

void Joystick::Reset() {
    _input = glm::vec2(0.0f);
    _held = false;
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(glm::vec2(0.0f));
    ShowBackground(false);
}

// A hidden joystick would never hear its pointer's release; without this its
// last direction would stay stuck until someone reset it.
void Joystick::OnDisable() { Reset(); }

void Joystick::OnPointerDown(const PointerEvent& e) {
    _held = true;
    _center = e.position;
    if (RectTransform* bg = _background.Get()) {
        // Put the ring's centre under the press, relative to the area's lower-left corner.
        bg->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        bg->SetPivot(glm::vec2(0.5f));
        const float scale = e.scaleFactor > 0.0f ? e.scaleFactor : 1.0f;
        // Anchored positions are canvas units: at scale 2, a press 300 pixels from the area's left
        // edge gives x 150.
        bg->SetAnchoredPosition((e.position - e.targetRect.min) / scale);
    }
    ShowBackground(true);
    Steer(e.position, e.scaleFactor);
}

void Joystick::OnDrag(const PointerEvent& e) {
    // Drags can still arrive after a Reset; without the flag they would steer again from the old
    // centre.
    if (_held) Steer(e.position, e.scaleFactor);
}

void Joystick::OnPointerUp(const PointerEvent&) { Reset(); }

void Joystick::Steer(glm::vec2 screenPosition, float scaleFactor) {
    // The radius in screen pixels, with a floor so the division below is never by zero. Radius 100
    // at scale 2 makes a 50 pixel drag a direction of 0.25.
    const float radius = std::max(_handleRadius, 1e-3f) * (scaleFactor > 0.0f ? scaleFactor : 1.0f);
    glm::vec2 v = (screenPosition - _center) / radius;
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 1.0f) v /= length;
    // Compares the length from before the cut to 1; with a dead zone of 0.1, a length of 0.075
    // gives zero.
    if (length < _deadZone) v = glm::vec2(0.0f);
    _input = glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
    if (RectTransform* h = _handle.Get()) h->SetAnchoredPosition(_input * _handleRadius);
}

void Joystick::ShowBackground(bool show) {
    RectTransform* bg = _background.Get();
    // Switching off the joystick's own object would switch off the joystick with it, so a
    // background on that object is left alone.
    if (!bg || bg->GetGameObject() == GetGameObject()) return;
    if (bg->GetGameObject()->ActiveSelf() != show) bg->GetGameObject()->SetActive(show);
}

void Joystick::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    Field(v, "_handleRadius", _handleRadius);
    Field(v, "_deadZone", _deadZone);
    Field(v, "_background", _background);
    Field(v, "_handle", _handle);
}

}  // namespace platform
