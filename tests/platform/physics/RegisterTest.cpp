/*
 * Checks that once RegisterPhysicsComponents has run, the global registry can attach a box, sphere
 * and capsule collider and a Rigidbody to one object by string name.
 */
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Register.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"

namespace {

TEST(PhysicsRegistration, ScenesCanNameEveryPhysicsComponent) {
    platform::RegisterPhysicsComponents();
    platform::World world;
    platform::GameObject* go = world.CreateObject("thing");
    auto& registry = platform::ComponentRegistry::Global();
    // The streamed name tells which type failed, as the loop runs on.
    for (const char* name : {"BoxCollider", "SphereCollider", "CapsuleCollider", "Rigidbody"})
        EXPECT_NE(registry.Add(go, name), nullptr) << name;
    EXPECT_NE(go->GetComponent<platform::CapsuleCollider>(), nullptr);
    EXPECT_NE(go->GetComponent<platform::Rigidbody>(), nullptr);
}

}  // namespace
