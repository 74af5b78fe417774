/*
 * Reflects only the magazine size; the rounds left are not visited.
 */
#include "units/Ammunition.h"

void Ammunition::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_bulletCount", _bulletCount); }
