// The road of one ammunition box, headless on a small scene file: the factory
// produces boxes from the real AmmoBox template onto its shelf, a carrier
// walking into the factory's transfer zone receives one, walks into the
// reload area's consumer zone, and the box arrives in the area's stack.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/SceneFile.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "support/ItemFlowScene.h"
#include "support/SharedLink.h"

using namespace itemflow_testing;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Model::StackableObject;
namespace fs = std::filesystem;

namespace {

/// An assets folder holding this test's scenes next to the game's own
/// templates and materials.
fs::path RoadAssets() {
    // Kept in the build tree, so the source tree gains no files. The links bring the test's scenes
    // and the game's data under the single root that the scene takes.
    const fs::path root = fs::path(ARMYBASE_BINARY_DIR) / "tests" / "stacks" / "road" / "assets";
    fs::create_directories(root);
    const fs::path source(ARMYBASE_SOURCE_DIR);
    for (auto [link, target] : {std::pair{"scenes", source / "tests/stacks/road/scenes"},
                                std::pair{"templates", source / "assets/templates"},
                                std::pair{"materials", source / "assets/materials"},
                                std::pair{"sounds", source / "assets/sounds"}}) {
        // RoadAssets runs again for each test, so this call meets links made by an earlier one,
        // just as create_directories above accepts a folder that already exists.
        testsupport::EnsureSharedLink(root / link, target);
    }
    return root;
}

class FactoryRoadTest : public ::testing::Test {
protected:
    FactoryRoadTest() : s(RoadAssets()) {
        s.Wake();
        platform::LoadSceneFile(s.world, s.Assets(), "scenes/FactoryRoad.json");
        // These lookups work only once the scene file is loaded, since its objects do not exist
        // before that.
        shelf = Stack("Factory/Shelf");
        intake = Stack("ReloadArea/Intake");
        carrier = Stack("Carrier");
    }
    // Returns nullptr for a path that is not in the scene, so a test can assert on the result.
    StackPresenter* Stack(const std::string& path) {
        platform::GameObject* go = platform::FindByPath(s.world.Roots(), path);
        return go ? go->GetComponent<StackPresenter>() : nullptr;
    }
    // The path must exist in the scene: unlike Stack, this uses the found object without a null
    // check.
    void WalkTo(const std::string& path) {
        s.Place(carrier, platform::FindByPath(s.world.Roots(), path)->GetTransform()->Position());
    }

    ItemFlowScene s;
    StackPresenter* shelf = nullptr;
    StackPresenter* intake = nullptr;
    StackPresenter* carrier = nullptr;
};

}  // namespace

TEST_F(FactoryRoadTest, FactoryFillsItsShelfWithAmmoBoxesFromTheTemplate) {
    ASSERT_NE(shelf, nullptr);
    s.Seconds(1.5f);
    ASSERT_EQ(shelf->Count(), 2) << "one batch of two after the first countdown";
    // Enough time for the shelf to go from 2 to 4, after which no further box fits.
    s.Seconds(3);
    EXPECT_EQ(shelf->Count(), 4) << "the shelf's capacity";
    const auto& olive = s.Assets().Load<platform::Material>("materials/AmmoOlive.json");
    for (StackableObject* box : shelf->Data()) {
        EXPECT_EQ(box->Layer(), kAmmo);
        platform::GameObject* go = box->View()->GetGameObject();
        EXPECT_EQ(go->Name(), "AmmoBox");
        // Compares addresses, so the box's renderer and this Load must both have got the same
        // Material object from the cache.
        EXPECT_EQ(go->GetComponent<platform::MeshRenderer>()->GetMaterial(), &olive);
        EXPECT_EQ(box->View()->Parent(), shelf->GetTransform());
    }
}

TEST_F(FactoryRoadTest, CarriedBoxArrivesInTheConsumersStackAndIsAddedOnlyOnceItLanded) {
    s.Seconds(1.5f);
    ASSERT_GE(shelf->Count(), 2);
    // Noted before the walk, because the box leaves the shelf's list once it is handed over.
    StackableObject* top = shelf->Data().back();

    WalkTo("Factory/Zone");
    // Stops stepping as soon as one box is held, before the zone can hand over a second and upset
    // the counts below.
    ASSERT_TRUE(s.StepUntil([&] { return carrier->Count() == 1; }));
    EXPECT_EQ(carrier->Data()[0], top) << "the shelf's top box";

    std::vector<StackableObject*> added;
    bool landedWhenAdded = false;
    // Attached before the carrier reaches the intake, so no Added is missed. The position is
    // measured inside the callback, because a check made afterwards would pass even if Added had
    // come too early.
    intake->Added.Add(&added, [&](StackableObject* box) {
        added.push_back(box);
        landedWhenAdded = glm::length(box->View()->LocalPosition()) < 1e-4f;  // in its slot
    });

    WalkTo("ReloadArea/Zone");
    ASSERT_TRUE(s.StepUntil([&] { return intake->Count() == 1; }));
    EXPECT_EQ(carrier->Count(), 0);
    EXPECT_TRUE(added.empty()) << "stored, but still flying";
    // The local position is the distance still to fly to the slot at the stack's origin.
    EXPECT_GT(glm::length(top->View()->LocalPosition()), 0.1f);

    s.Seconds(0.5f);
    ASSERT_EQ(added, (std::vector<StackableObject*>{top}));
    EXPECT_TRUE(landedWhenAdded);
    EXPECT_EQ(top->View()->Parent(), intake->GetTransform());
    EXPECT_LT(glm::length(top->View()->LocalPosition()), 1e-4f) << "in the intake's first slot";
}
