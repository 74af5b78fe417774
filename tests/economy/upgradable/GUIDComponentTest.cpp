#include "economy/GUIDComponent.h"

#include <gtest/gtest.h>

#include "economy/Register.h"
#include "platform/base/SavedJson.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"
#include "platform/store/InstallStore.h"

// The guid is designer data: it must be reachable by its field name from a
// scene file, and never written by the game itself.
TEST(GUIDComponentTest, IsRegisteredByNameAndTakesItsGuidFromTheDesignerField) {
    RegisterEconomyComponents();
    platform::InstallSavedJsonCodec();
    platform::World world;
    platform::Component* c = platform::ComponentRegistry::Global().Add(world.CreateObject("zone"), "GUIDComponent");
    auto* guid = dynamic_cast<Velmor::IdleGame::GUIDComponent*>(c);
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(guid->GUID(), "");
    platform::FromSavedJson(R"({"_guid":"b7f0c3e2-zone-barracks"})", *guid);
    EXPECT_EQ(guid->GUID(), "b7f0c3e2-zone-barracks");
}
