/*
 * Holds a value inside a range and keeps the fill's right anchor in step with it. The range
 * setters and pointer input go through SetValue, which clamps, moves the fill and then raises the
 * event; Awake corrects the fields directly and raises nothing.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Slider::SetMinValue(float v) {
    _minValue = v;
    // Pushes the other bound along, as clamp needs min ≤ max: a minimum of 5 on 0 … 1 gives 5 … 5.
    _maxValue = std::max(_maxValue, v);
    SetValue(_value);
    // SetValue returns early when the value stays the same, yet its share of the range may have
    // moved: 5 is 0.5 of 0 … 10 but about 0.17 of 4 … 10.
    UpdateFill();
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    _minValue = std::min(_minValue, v);
    SetValue(_value);
    UpdateFill();
}

void Slider::SetValue(float v) {
    if (std::isnan(v)) return;
    const float clamped = std::clamp(v, _minValue, _maxValue);
    if (clamped == _value) return;
    _value = clamped;
    UpdateFill();
    // Raised last, so listeners find the new value and fill in place, and one that sets the same
    // value again stops at the check above.
    OnValueChanged.Raise(_value);
}

float Slider::NormalizedValue() const {
    return _maxValue > _minValue ? (_value - _minValue) / (_maxValue - _minValue) : 0.0f;
}

void Slider::SetFillRect(RectTransform* fill) {
    _fillRect = fill;
    UpdateFill();
}

void Slider::Awake() {
    if (_maxValue < _minValue) _maxValue = _minValue;
    _value = std::clamp(_value, _minValue, _maxValue);
    UpdateFill();
}

void Slider::UpdateFill() {
    RectTransform* fill = _fillRect.Get();
    if (!fill) return;
    fill->SetAnchors(glm::vec2(0.0f), glm::vec2(NormalizedValue(), 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e); }

void Slider::SetFromPointer(const PointerEvent& e) {
    // Drags keep coming to the pressed slider even if it was switched off since, so this is
    // checked per event. An empty track would divide by zero.
    if (!IsInteractable() || e.targetRect.size.x <= 0.0f) return;
    const float t = std::clamp((e.position.x - e.targetRect.min.x) / e.targetRect.size.x, 0.0f, 1.0f);
    // Pressing x 250 on a track 200 wide from 100 gives t 0.75, which is 7.5 on 0 … 10.
    SetValue(_minValue + t * (_maxValue - _minValue));
}

void Slider::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    Field(v, "_minValue", _minValue);
    Field(v, "_maxValue", _maxValue);
    Field(v, "_value", _value);
    Field(v, "_fillRect", _fillRect);
}

}  // namespace platform
