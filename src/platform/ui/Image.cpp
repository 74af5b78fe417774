/*
 * Turns an image's fill settings into the part of its rectangle that shows. The setter brings the
 * amount into 0 … 1, and Awake sends the stored value through it once more, so ComputeFill can
 * multiply by the amount without checking it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::SetFillAmount(float amount) {
    // NaN (a zero-length countdown) would otherwise poison the renderer.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Awake() { SetFillAmount(_fillAmount); }  // designer data may be out of range

FillShape Image::ComputeFill(const UiRect& rect) const {
    FillShape s{rect, 0.0f, 360.0f};
    if (_type != ImageType::Filled) return s;
    const float f = _fillAmount;
    switch (_fillMethod) {
    case FillMethod::Horizontal:
        s.rect.size.x = rect.size.x * f;
        // The far edge must stay put: 200 wide from x 100 at 0.25 gives width 50 and min 250,
        // still ending at 300.
        if (_fillOrigin == 1) s.rect.min.x = rect.Max().x - s.rect.size.x;
        break;
    case FillMethod::Vertical:
        s.rect.size.y = rect.size.y * f;
        if (_fillOrigin == 1) s.rect.min.y = rect.Max().y - s.rect.size.y;
        break;
    case FillMethod::Radial360: {
        static constexpr float kOriginAngle[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
        // The origin setter takes any int, so it is clamped here to stay inside the table.
        s.startAngle = kOriginAngle[std::clamp(_fillOrigin, 0, 3)];
        // Angles grow counter-clockwise, so a clockwise quarter from the bottom is start 270,
        // sweep −90.
        s.sweep = 360.0f * f * (_fillClockwise ? -1.0f : 1.0f);
        break;
    }
    }
    return s;
}

void Image::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    Field(v, "_type", _type);
    Field(v, "_fillMethod", _fillMethod);
    Field(v, "_fillOrigin", _fillOrigin);
    Field(v, "_fillClockwise", _fillClockwise);
    Field(v, "_fillAmount", _fillAmount);
    Field(v, "_sprite", _sprite);
}

}  // namespace platform
