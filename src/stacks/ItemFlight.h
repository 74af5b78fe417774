#pragma once
// The last flight of an item that is used up: it has already left its stack,
// flies in world space to a point taken now, and vanishes when it lands.
#include <glm/vec3.hpp>

#include "model/StackableObject.h"

namespace Velmor::IdleGame {

/// Tweens the item's world position to `target` over `duration` seconds, then
/// destroys its scene object.
void FlyAndDestroy(Model::StackableObject* item, const glm::vec3& target, float duration);

}  // namespace Velmor::IdleGame
