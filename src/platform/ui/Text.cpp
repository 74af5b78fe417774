/*
 * Adds the text, font size and alignment to the fields Graphic reflects.
 */
#include "platform/ui/Text.h"

namespace platform {

void Text::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    Field(v, "_text", _text);
    Field(v, "_fontSize", _fontSize);
    Field(v, "_alignment", _alignment);
}

}  // namespace platform
