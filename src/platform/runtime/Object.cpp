/*
 * Gives a transform its GameObject's handle, so references to the transform expire with that
 * object.
 */
#include "platform/runtime/Object.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace platform {

Handle HandleOf(const Transform* t) { return t ? t->GetGameObject()->GetHandle() : Handle{}; }

}  // namespace platform
