// The project's barrack, station and panel templates and its tuning asset,
// placed in a small level the way a level places them: the barrack's station
// drives its spawner, building stage and soldier counter, and the panel on
// the screen buys through it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "UpgradeLevel.h"
#include "economy/BarcakDataBase.h"
#include "economy/BarrackDisplays.h"
#include "economy/UpgradePanel.h"
#include "platform/data/AssetCache.h"
#include "platform/data/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "weapons/Register.h"

using namespace upgrades_testing;
namespace fs = std::filesystem;

namespace {

// The overrides make the links that cross from one template to another: the panel gets the
// barrack's station and the joystick, the spawner its soldier and target. An empty path means the
// template's root object. The player starts far from the station, so it is not on the spot until
// the test places it there.
constexpr const char* kScene = R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 10, -10]}, "components": [{"type": "Camera"}]},
    {"name": "Ground", "components": [{"type": "NavMeshSurface", "fields": {"size": [60, 0, 60]}}]},
    {"name": "Player", "transform": {"position": [-20, 0, -20]}, "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "SoftCurrencyHolder"}]},
    {"name": "Front", "transform": {"position": [0, 0, 30]}},
    {"template": "templates/barracks/Barrack.json", "name": "Barrack", "transform": {"position": [0, 0, 5]},
     "overrides": [{"path": "", "type": "FriendlyBotSpawner", "fields": {
                        "_soldierTemplate": {"asset": "templates/Soldier.json"}, "_steeringTarget": {"ref": "Front"}}},
                   {"path": "Upgrade Station", "type": "BarrackUpgrader", "fields": {"ID": 12}}]},
    {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
        {"name": "Joystick", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 0.3]}},
            {"type": "Joystick"}]}]},
    {"template": "templates/UpgradePanel.json", "name": "Upgrade Panel",
     "overrides": [{"path": "Window", "type": "BarackUpgraderUi", "fields": {
         "_upgraders": [{"ref": "Barrack/Upgrade Station"}], "_joystick": {"ref": "Screen/Joystick"}}}]}
]})";

// Runs the project's real assets inside the temporary asset folder of UpgradeLevel. Objects are
// addressed by full path here, because names such as Level and Cost repeat inside the panel.
class TemplatesTest : public testing::Test, public UpgradeLevel {
protected:
    // All of this has to be done before Open reads the scene, since components are created by
    // their registered names and templates are loaded from the asset folder.
    TemplatesTest() {
        testlevel::RegisterTypes();
        RegisterWeaponsComponents();
        // The game's own templates, materials and tuning next to this test's scene.
        const fs::path source = fs::path(ARMYBASE_SOURCE_DIR) / "assets";
        // The test's own settings folder has to go first, because a link cannot be created over an
        // existing directory.
        fs::remove_all(dirs.assets / "settings");
        // These are links, not copies: a test that writes below one of these folders changes the
        // project's own files.
        fs::create_directory_symlink(source / "settings", dirs.assets / "settings");
        fs::create_directory_symlink(source / "materials", dirs.assets / "materials");
        fs::create_directory_symlink(source / "sounds", dirs.assets / "sounds");
        fs::create_directory_symlink(source / "animations", dirs.assets / "animations");
        // Linked one by one because the templates folder itself stays the test's own and also
        // holds files such as Soldier.json.
        for (const char* folder : {"barracks", "weapons", "soldiers"})
            fs::create_directory_symlink(source / "templates" / folder, dirs.assets / "templates" / folder);
        fs::copy_file(source / "templates/UpgradePanel.json", dirs.assets / "templates/UpgradePanel.json");
    }
    // Searches from the roots of the open level, so call it only after Open.
    platform::GameObject* In(const std::string& path) { return platform::FindByPath(level->world.Roots(), path); }
    template <class T>
    T* Get(const std::string& path) {
        // Gives null both for a missing object and for a missing component, so callers check the
        // pointer before they rely on it.
        platform::GameObject* go = In(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& path) {
        auto* t = Get<platform::Text>(path);
        // A missing text turns into a failed comparison with a readable value instead of a crash.
        return t ? t->GetText() : "(none)";
    }
};

TEST_F(TemplatesTest, EveryTemplateAndTheTuningAssetLoad) {
    // Reads straight from the source tree and needs no open level.
    platform::AssetCache cache(fs::path(ARMYBASE_SOURCE_DIR) / "assets");
    for (const char* path : {"templates/barracks/Barrack.json", "templates/barracks/BarrackStages.json",
                             "templates/barracks/BarrackUpgradeStation.json", "templates/barracks/PlayerUpgradeStation.json",
                             "templates/barracks/SoldierCount.json", "templates/UpgradePanel.json"})
        EXPECT_NO_THROW(cache.LoadTemplate(path)) << path;
    const auto& db = cache.Load<BarcakDataBase>(BarcakDataBase::AssetPath);
    // The building stage has an entry for every combined level of an
    // Infantry, HeavyInfantry or Grenadier barrack.
    const auto& stages = cache.LoadTemplate("templates/barracks/BarrackStages.json");
    const std::size_t count = stages.Root()["children"].size();
    // Both levels start at 1 and the stage index is their sum minus 2, so the number of stages
    // needed is the sum of the maximum levels minus 1. With maximums of 4 and 3 that is 6 stages,
    // 0 to 5. The capacity record is dereferenced unchecked, so list only troop types that have
    // one.
    for (TroopsType t : {TroopsType::Infantry, TroopsType::HeavyInfantry, TroopsType::Grenadier})
        EXPECT_GE(count, static_cast<std::size_t>(db.GetNewSpeedData().MaxLevel() +
                                                  db.GetNewCapacityData(t)->MaxLevel() - 1));
}

TEST_F(TemplatesTest, BarrackStationDrivesSpawnerStageAndCounterAndThePanelBuysThroughIt) {
    Open(kScene, 500);
    auto* spawner = Get<FriendlyBotSpawner>("Barrack");
    auto* station = Get<BarrackUpgrader>("Barrack/Upgrade Station");
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(station, nullptr);
    // The 12 is the ID set by the scene's override, which shows that the override reached the
    // nested station.
    EXPECT_EQ(station->SpeedSaveKey(), "SpeedSaveKey12");
    // This and the other starting numbers, such as 6 seconds and the price of 80, come from the
    // project's tuning asset and must change along with it.
    EXPECT_EQ(spawner->SquadCount(), 3);
    EXPECT_FLOAT_EQ(spawner->TimeBetweenSpawn(), 6.0f);
    EXPECT_EQ(TextOf("Barrack/Soldier Count/Panel/Count"), "0 / 3");
    EXPECT_EQ(Get<UpgradeLevels>("Barrack/Building")->Shown(), 0);
    EXPECT_TRUE(In("Barrack/Building/Stage 0")->ActiveSelf());
    EXPECT_FALSE(In("Barrack/Building/Stage 1")->ActiveSelf());

    // At 60 frames a second this is about 3.2 s. A player placed on the spot earlier would not be
    // noticed until it stepped off and on again.
    level->Frames(190);  // the station listens 3 s after the start
    level->Place("Player", In("Barrack/Upgrade Station")->GetTransform()->Position());
    // One second covers both the standing delay and the panel's pop-in, which must be over for the
    // scale of 1 checked below.
    level->Frames(60);
    auto* panel = Get<BarackUpgraderUi>("Upgrade Panel/Window");
    ASSERT_EQ(panel->CurrentUpgrader(), station);
    EXPECT_EQ(In("Upgrade Panel/Window")->GetTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(In("Screen/Joystick")->ActiveSelf());
    EXPECT_EQ(TextOf("Upgrade Panel/Window/Speed/Level"), "Level: 1");
    EXPECT_EQ(TextOf("Upgrade Panel/Window/Speed/Buy Speed/Cost"), "80");

    // The panel's own buy button, pressed where it is drawn.
    const platform::UiRect buy = Get<platform::Canvas>("Upgrade Panel")->RectOf(In("Upgrade Panel/Window/Speed/Buy Speed"));
    // The click point comes from the canvas layout, so moving the button in the template does not
    // break the test. The click takes the same pointer routing as a player's.
    level->ui.Events().Click(buy.Center());
    level->Frames(1);
    // One purchase reaches everything at once: 500 - 80 leaves 420, training drops from 6 to 5
    // seconds, and speed level 2 with capacity level 1 selects stage 1.
    EXPECT_EQ(Wallet()->Value(), 420);
    EXPECT_FLOAT_EQ(spawner->TimeBetweenSpawn(), 5.0f);
    EXPECT_EQ(TextOf("Upgrade Panel/Window/Speed/Level"), "Level: 2");
    EXPECT_TRUE(In("Barrack/Building/Stage 1")->ActiveSelf());
    EXPECT_FALSE(In("Barrack/Building/Stage 0")->ActiveSelf());

    const platform::UiRect quit = Get<platform::Canvas>("Upgrade Panel")->RectOf(In("Upgrade Panel/Window/Close Upgrades"));
    level->ui.Events().Click(quit.Center());
    // Half a second lets the pop-out finish, so the window's scale can be compared with exactly 0.
    level->Frames(30);
    EXPECT_EQ(panel->CurrentUpgrader(), nullptr);
    EXPECT_TRUE(In("Screen/Joystick")->ActiveSelf());
    EXPECT_EQ(In("Upgrade Panel/Window")->GetTransform()->LocalScale(), glm::vec3(0.0f));
}

}  // namespace
