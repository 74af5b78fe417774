/*
 * Maps a material's colour, opacity and see-through flag to named asset fields.
 */
#include "platform/present/Material.h"

namespace platform {

void Material::Reflect(FieldVisitor& v) {
    Field(v, "color", color_);
    Field(v, "opacity", opacity_);
    Field(v, "transparent", transparent_);
}

}  // namespace platform
