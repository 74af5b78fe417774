/*
 * Passes the colour and raycast flag to a visitor by name.
 */
#include "platform/ui/Graphic.h"

namespace platform {

void Graphic::Reflect(FieldVisitor& v) {
    Field(v, "_color", _color);
    Field(v, "_raycastTarget", _raycastTarget);
}

}  // namespace platform
