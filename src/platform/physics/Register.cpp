/*
 * Ties the type names used in data to their C++ classes, components in one global registry and the
 * layer asset in another, and has to run before anything looks these names up.
 */
#include "platform/physics/Register.h"

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void RegisterPhysicsComponents() {
    auto& registry = ComponentRegistry::Global();
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<Rigidbody>("Rigidbody");
    AssetTypeRegistry::Global().Register<CollisionLayers>("CollisionLayers");
}

}  // namespace platform
