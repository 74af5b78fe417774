/*
 * Binds the authored id to the data key "_guid".
 */
#include "economy/GUIDComponent.h"

namespace Velmor::IdleGame {

void GUIDComponent::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_guid", _guid); }

}  // namespace Velmor::IdleGame
