// A friendly soldier's weapon on the first two scenes of the scene list
// doubles its damage at every enabling (twice on the first shooting spell,
// four times on the second ...); enemies never, other scenes (the sandbox,
// test ranges outside the list) never, and however long a level lasts the
// damage stays a finite number.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Register.h"
#include "battle/Register.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneManager.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/Register.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/present/Register.h"
#include "platform/runtime/World.h"
#include "units/Register.h"
#include "weapons/Register.h"
#include "weapons/Weapon.h"
#include "support/SharedLink.h"

namespace fs = std::filesystem;

namespace {

/// This test's scenes next to the game's templates and materials.
fs::path DuelAssets() {
    // The root sits in the build tree, so this test's own scenes can stand beside the game's
    // templates, materials and sounds without being added to the game's assets.
    const fs::path root = fs::path(ARMYBASE_BINARY_DIR) / "tests" / "weapons" / "shooting" / "assets";
    fs::create_directories(root);
    const fs::path source(ARMYBASE_SOURCE_DIR);
    for (auto [link, target] : {std::pair{"scenes", source / "tests/weapons/shooting/scenes"},
                                std::pair{"templates", source / "assets/templates"},
                                std::pair{"materials", source / "assets/materials"},
                                std::pair{"sounds", source / "assets/sounds"}}) {
        testsupport::EnsureSharedLink(root / link, target);
    }
    return root;
}

// The rows load the same scene and differ only in the list around it, so a change in damage can be
// put down to the position of Duel alone.
struct SceneCase {
    const char* name;
    std::vector<std::string> sceneList;  // where "Duel" stands in the build order, if at all
    bool doubles;
};

class DamageDoublingTest : public testing::TestWithParam<SceneCase> {
protected:
    // Registration and the asset cache come before LoadSceneNow, so they are in place when the
    // scene's soldiers are built.
    DamageDoublingTest() : assets(DuelAssets()) {
        platform::RegisterPhysicsComponents();
        platform::RegisterNavComponents();
        platform::RegisterPresentComponents();
        platform::RegisterAudioTypes();
        RegisterUnitsComponents();
        RegisterWeaponsComponents();
        RegisterBattleComponents();
        world.Provide<platform::AssetCache>(&assets);
        scenes = std::make_unique<platform::SceneManager>(world, assets, GetParam().sceneList);
        scenes->LoadSceneNow("Duel");
    }
    // This body runs before the members are destroyed, so the scene's objects go while the
    // physics, navigation and assets are still there.
    ~DamageDoublingTest() override { world.DestroyAll(); }

    // The path must name an object in the loaded scene, because the result is dereferenced
    // directly.
    Weapon* WeaponOf(const std::string& soldier) {
        return platform::FindByPath(world.Roots(), soldier)->GetComponent<Weapon>();
    }

    // Members are destroyed in reverse order, so the assets and the world outlive the systems
    // built on them. The scene manager is a pointer because it can only be made in the constructor
    // body, after registration.
    platform::AssetCache assets;
    platform::World world;
    platform::PhysicsWorld physics{world};
    platform::Navigation nav{world};
    std::unique_ptr<platform::SceneManager> scenes;
};

TEST_P(DamageDoublingTest, FriendlyDamageDoublesAtEveryEnablingOnTheFirstScenesOnly) {
    const SceneCase& k = GetParam();
    Weapon* friendly = WeaponOf("Friendly");
    Weapon* enemy = WeaponOf("Enemy");
    ASSERT_EQ(friendly->GetDamage(), 3.0f);
    float expected = 3.0f;
    // A doubling row expects 6, 12, 24 and 48. Exact comparison works because doubling a float of
    // this size loses nothing.
    for (int spell = 1; spell <= 4; ++spell) {
        friendly->SetEnabled(true);
        enemy->SetEnabled(true);
        if (k.doubles) expected *= 2.0f;
        EXPECT_EQ(friendly->GetDamage(), expected) << "spell " << spell;
        EXPECT_EQ(enemy->GetDamage(), 3.0f) << "enemy weapons are never doubled";
        world.Step(1.0f / 60.0f);
        // Both weapons go off again so that the next pass is a new enabling rather than a repeated
        // call on an enabled weapon.
        friendly->SetEnabled(false);
        enemy->SetEnabled(false);
    }
}

TEST_P(DamageDoublingTest, ThousandsOfSpellsNeverTakeTheDamageToInfinity) {
    Weapon* friendly = WeaponOf("Friendly");
    float last = friendly->GetDamage();
    // From 3, the 126th doubling gives about 2.6e38 and the next would pass the largest float,
    // about 3.4e38, so 1000 spells go far beyond the limit.
    for (int spell = 0; spell < 1000; ++spell) {
        friendly->SetEnabled(true);
        friendly->SetEnabled(false);
        ASSERT_TRUE(std::isfinite(friendly->GetDamage())) << "spell " << spell;
        // Equality is allowed because the damage stays level once it can grow no further, and
        // throughout in the rows that don't double.
        ASSERT_GE(friendly->GetDamage(), last) << "spell " << spell;
        last = friendly->GetDamage();
    }
    if (GetParam().doubles) EXPECT_GT(last, 1e38f) << "it doubled up to the largest float";
    else EXPECT_EQ(last, 3.0f);
}

// Duel stands at index 0, 1 and 2 and then not at all, which tests both sides of the boundary
// after the second scene.
INSTANTIATE_TEST_SUITE_P(
    SceneList, DamageDoublingTest,
    testing::Values(SceneCase{"StartUpScene", {"Duel", "Level_1", "Level_2"}, true},
                    SceneCase{"FirstLevel", {"Boot", "Duel", "Level_2"}, true},
                    SceneCase{"SecondLevel", {"Boot", "Level_1", "Duel"}, false},
                    SceneCase{"OutsideTheList", {"Boot", "Level_1", "Level_2"}, false}),
    [](const testing::TestParamInfo<SceneCase>& p) { return std::string(p.param.name); });

}  // namespace
