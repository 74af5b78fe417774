/*
 * Tweens an item's scene object to a world position and destroys the object on landing.
 */
#include "stacks/ItemFlight.h"

#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace Velmor::IdleGame {

void FlyAndDestroy(Model::StackableObject* item, const glm::vec3& target, float duration) {
    platform::Transform* view = item->View();
    platform::GameObject* go = view->GetGameObject();
    platform::World& world = go->GetWorld();
    // The object may be gone before the tween ends, so the callback asks this reference instead of
    // keeping a raw pointer.
    platform::Ref<platform::GameObject> ref(go);
    platform::Tweens::Of(world).Move(view, target, duration).OnComplete([ref, &world] {
        if (platform::GameObject* o = ref.Get()) world.Destroy(o);
    });
}

}  // namespace Velmor::IdleGame
