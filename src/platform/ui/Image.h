#pragma once
// A coloured (optionally textured) rectangle. A filled image shows only a
// part of itself, given by the fill amount:
//   Horizontal  a strip from the left (origin 0) or right (origin 1) edge
//   Vertical    a strip from the bottom (origin 0) or top (origin 1) edge
//   Radial360   a pie slice around the centre, starting at the bottom (0),
//               right (1), top (2) or left (3), clockwise or not
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace platform {

enum class ImageType : int { Simple = 0, Filled = 1 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// The visible part of a filled image.
struct FillShape {
    /// Horizontal/Vertical: the visible strip; Radial360: the whole rectangle.
    UiRect rect;
    /// Radial360: direction of the first edge, degrees counter-clockwise from +x.
    float startAngle = 0.0f;
    /// Radial360: swept angle in degrees, 0 … 360; negative when clockwise.
    float sweep = 0.0f;
};

class Image : public Graphic {
public:
    ImageType Type() const { return _type; }
    void SetType(ImageType t) { _type = t; }
    FillMethod Method() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    /// 0 … 1; values outside are clamped (an overshooting countdown reads as full).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// Sprite asset name; empty draws a plain colour.
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string name) { _sprite = std::move(name); }

    /// The visible part of this image when it covers `rect`.
    FillShape ComputeFill(const UiRect& rect) const;

    void Awake() override;
    void Reflect(FieldVisitor& v) override;

private:
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;        ///< see the table above
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;   ///< 0 … 1
    std::string _sprite;
};

}  // namespace platform
