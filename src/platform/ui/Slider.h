#pragma once
// A horizontal slider from `MinValue` (left) to `MaxValue` (right). The fill
// rectangle's right anchor follows the value, so the fill covers the part
// of the track up to it. Pressing or dragging sets the value when the
// slider is interactable.
#include "platform/base/Event.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Selectable.h"

namespace platform {

class RectTransform;

class Slider : public Selectable {
public:
    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    float Value() const { return _value; }
    /// Keeps the value inside the new range.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    /// Clamped to [MinValue, MaxValue]; raises `OnValueChanged` when it changes.
    void SetValue(float v);
    /// 0 … 1 along the range (0 for an empty range).
    float NormalizedValue() const;
    void SetFillRect(RectTransform* fill);

    Event<float> OnValueChanged;

    void Awake() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Reflect(FieldVisitor& v) override;

private:
    void SetFromPointer(const PointerEvent& e);
    void UpdateFill();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
    Ref<RectTransform> _fillRect;
};

}  // namespace platform
