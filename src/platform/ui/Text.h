#pragma once
// A line (or a few lines) of text drawn inside the element's rectangle.
#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

/// Where the text sits in its rectangle.
enum class TextAlignment : int {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    Text() { SetRaycastTarget(false); }  // captions let presses through to their button

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    /// Canvas units (reference pixels on a scaled canvas).
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment a) { _alignment = a; }

    void Reflect(FieldVisitor& v) override;

private:
    std::string _text;
    float _fontSize = 36.0f;  ///< canvas units, > 0
    TextAlignment _alignment = TextAlignment::MiddleCenter;
};

}  // namespace platform
