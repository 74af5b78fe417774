// The first level's lessons, milestone by milestone: a small level holds the
// zones, spawners and capture point the tutorial watches, and the test raises
// their events as a first play-through would, checking where the arrow points,
// which camera is raised and when the player may walk again.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/TranchCapture.h"
#include "economy/BuyZonePresenter.h"
#include "flow/ArrowPointer.h"
#include "flow/BodyMovement.h"
#include "flow/Tutorial.h"
#include "platform/analytics/MemoryAnalytics.h"
#include "platform/base/SettingsStore.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/SceneManager.h"
#include "stacks/StackZones.h"
#include "support/TestLevel.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"

using testlevel::TestFolders;
using testlevel::TestLevel;
using Velmor::IdleGame::FriendlyBot;

namespace {

std::string Camera(const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "VirtualCamera", "fields": {"Priority": 5}}]})";
}

// Zones are bare objects with the watched component: the test raises their
// events. Delays: 1 s for the level start, 2 s shows, 0.5 s of camera travel.
std::string TutorialLevel() {
    return std::string(R"({"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.1, 0]}, "components": [
     {"type": "BoxCollider", "fields": {"size": [60, 0.2, 60]}}, {"type": "NavMeshSurface"}]},
  {"template": "templates/Player.json", "name": "Player"},
  {"name": "Cash Table", "transform": {"position": [5, 0, 0]}, "components": [{"type": "ObjectTakingZone"}]},
  {"name": "Barrack Zone", "transform": {"position": [-5, 0, 0]}, "components": [{"type": "NormalBuyZonePresenter"}]},
  {"name": "Factory Zone", "transform": {"position": [0, 0, 8]}, "components": [{"type": "NormalBuyZonePresenter"}]},
  {"name": "Medic Zone", "transform": {"position": [0, 0, -8]}, "components": [{"type": "NormalBuyZonePresenter"}]},
  {"name": "Factory Transfer", "components": [{"type": "ObjectTransferZone"}]},
  {"name": "Medic Transfer", "components": [{"type": "ObjectTransferZone"}]},
  {"name": "Ammo Absorption", "components": [{"type": "ObjectAbsorptionZone"}]},
  {"name": "Reload Place", "transform": {"position": [8, 0, 8]}, "components": [{"type": "ReloadPlace"}]},
  {"name": "Barrack", "components": [{"type": "FriendlyBotSpawner"}]},
  {"name": "Spawner", "components": [{"type": "EnemySpawner", "fields": {"_timeBetweenSpawn": 1000}}]},
  {"name": "Capture", "components": [{"type": "TranchCapture", "fields": {
     "_targetTransformForTutorial": {"ref": "Capture Target"}}}]},
  {"name": "Capture Target", "transform": {"position": [0, 0, 20]}},
  {"name": "Cameras", "children": [)") +
           Camera("Player Camera") + "," + Camera("Cash Camera") + "," + Camera("Barrack Camera") + "," +
           Camera("Factory Camera") + "," + Camera("Ammo Camera") + "," + Camera("Medic Camera") + "," +
           Camera("Capture Camera") + R"(]},
  {"name": "Tutorial", "components": [{"type": "Tutorial", "fields": {
     "_playerMovement": {"ref": "Player"}, "_playerArrowPointer": {"ref": "Player/Arrow Pointer"},
     "_friendlyBotSpawner": {"ref": "Barrack"}, "_enemySpawner": {"ref": "Spawner"},
     "_playerCamera": {"ref": "Cameras/Player Camera"}, "_cashTableCamera": {"ref": "Cameras/Cash Camera"},
     "_firstBarrackCamera": {"ref": "Cameras/Barrack Camera"}, "_firstFactoryCamera": {"ref": "Cameras/Factory Camera"},
     "_ammoWarehouseCamera": {"ref": "Cameras/Ammo Camera"}, "_medicBarrackCamera": {"ref": "Cameras/Medic Camera"},
     "_captureCamera": {"ref": "Cameras/Capture Camera"},
     "_motionRecoveryDelay": 0.5, "_delayOnStartLevel": 1, "_delayOnCashTable": 2, "_delayOnFirstBarrack": 2,
     "_delayOnFirstFactory": 2, "_delayOnAmmoWarehouse": 2, "_delayOnCapture": 2,
     "_objectTakingZoneCashTable": {"ref": "Cash Table"}, "_firstBarrackBuyZone": {"ref": "Barrack Zone"},
     "_firstFactoryBuyZone": {"ref": "Factory Zone"}, "_medicBarrackBuyZone": {"ref": "Medic Zone"},
     "_firstFactoryTransferZone": {"ref": "Factory Transfer"}, "_medicBarrackTransferZone": {"ref": "Medic Transfer"},
     "_ammoAbsorptionZone": {"ref": "Ammo Absorption"}, "_reloadPlace": {"ref": "Reload Place"},
     "_capture": {"ref": "Capture"}}}]},
  {"name": "Wounded A", "transform": {"position": [3, 0, 3]}, "components": [{"type": "Health"}]},
  {"template": "templates/soldiers/RifleM1.json", "name": "Soldier A", "transform": {"position": [3, 0, 3]}},
  {"template": "templates/soldiers/RifleM1.json", "name": "Soldier B", "transform": {"position": [-3, 0, 3]}}
]})";
}

class TutorialLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path source(ARMYBASE_SOURCE_DIR);
        for (const char* folder : {"templates", "materials", "settings", "sounds", "animations", "music"}) {
            std::error_code ignored;
            fs::remove(dirs.assets / folder, ignored);  // the scratch folder's own empty one
            fs::create_directory_symlink(source / "assets" / folder, dirs.assets / folder, ignored);
        }
        dirs.WriteAsset("scenes/Boot.json", R"({"objects": []})");
        dirs.WriteAsset("scenes/Level_1.json", TutorialLevel());
        dirs.WriteAsset("scenes/Level_2.json", R"({"objects": [{"name": "Second"}]})");
    }
    void Open() {
        scenes.reset();
        level.reset();
        level = std::make_unique<TestLevel>(dirs);
        level->world.Provide<platform::AnalyticsSdk>(&analytics);
        scenes = std::make_unique<platform::SceneManager>(level->world, level->assets,
                                                          std::vector<std::string>{"Boot", "Level_1", "Level_2"});
        scenes->LoadSceneNow("Level_1");
    }
    void TearDown() override {
        scenes.reset();
        level.reset();
    }
    void Seconds(float s) { level->Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    Tutorial* Lessons() { return level->Get<Tutorial>("Tutorial"); }
    platform::Transform* Arrow() { return level->Get<ArrowPointer>("Arrow Pointer")->Target(); }
    platform::Transform* At(const char* name) { return level->Find(name)->GetTransform(); }
    std::string Raised() {
        platform::VirtualCamera* c = Lessons()->ActiveCamera();
        return c ? c->GetGameObject()->Name() : "none";
    }
    bool PlayerCanWalk() {
        return level->Get<Velmor::IdleGame::Examples::BodyMovement>("Player")->CanMove();
    }
    template <class T>
    T* Zone(const char* name) {
        return level->Get<T>(name);
    }
    FriendlyBot* Soldier(const char* name) { return level->Get<FriendlyBot>(name); }
    void Spawned(FriendlyBot* bot) { level->Get<FriendlyBotSpawner>("Barrack")->FriendlyBotSpawned.Raise(bot); }

    TestFolders dirs{"tutorial"};
    platform::MemoryAnalytics analytics;
    std::unique_ptr<TestLevel> level;
    std::unique_ptr<platform::SceneManager> scenes;
};

// Milestones 1 to 5, in the order a first play-through meets them, with the
// arrow's target and the camera raised for each show, then back to the player.
TEST_F(TutorialLevelTest, MilestonesPointTheArrowAndSwingTheCameraInOrder) {
    using namespace Velmor::IdleGame;
    Open();
    level->Frames(1);
    EXPECT_EQ(Raised(), "Player Camera");
    EXPECT_EQ(level->Get<platform::VirtualCamera>("Player Camera")->Priority, 11);
    EXPECT_EQ(Arrow(), nullptr);

    EXPECT_TRUE(PlayerCanWalk());
    Seconds(1.1f);  // 1. the level start's delay
    EXPECT_EQ(Arrow(), At("Cash Table"));
    EXPECT_EQ(Raised(), "Cash Camera");
    EXPECT_EQ(level->Get<platform::VirtualCamera>("Player Camera")->Priority, 10);
    EXPECT_FALSE(PlayerCanWalk());
    Seconds(2.0f);  // the show's 2 s: the camera is back, the player still held
    EXPECT_EQ(Raised(), "Player Camera");
    EXPECT_FALSE(PlayerCanWalk());
    Seconds(0.5f);  // then the camera's travel back
    EXPECT_TRUE(PlayerCanWalk());

    Zone<ObjectTakingZone>("Cash Table")->Taked.Raise();  // 2.
    EXPECT_EQ(Arrow(), At("Barrack Zone"));
    EXPECT_EQ(Raised(), "Barrack Camera");
    Zone<ObjectTakingZone>("Cash Table")->Taked.Raise();  // again, before any ammunition: nothing
    EXPECT_EQ(Arrow(), At("Barrack Zone"));
    Seconds(2.6f);

    auto* barrack = Zone<BuyZonePresenter>("Barrack Zone");
    barrack->Unlocked.Raise(barrack);  // 3.
    EXPECT_EQ(Arrow(), At("Factory Zone"));
    EXPECT_EQ(Raised(), "Factory Camera");
    barrack->Unlocked.Raise(barrack);  // once only
    EXPECT_EQ(Raised(), "Factory Camera");
    Seconds(2.6f);

    Zone<ObjectTransferZone>("Factory Transfer")->Transfered.Raise();  // 4.
    EXPECT_EQ(Arrow(), At("Reload Place"));
    EXPECT_EQ(Raised(), "Ammo Camera");
    Seconds(2.6f);

    Zone<ObjectAbsorptionZone>("Ammo Absorption")->Collected.Raise(nullptr);  // 5.
    EXPECT_EQ(Arrow(), At("Cash Table"));
    EXPECT_EQ(Raised(), "Cash Camera");
    Seconds(2.6f);

    Zone<ObjectTakingZone>("Cash Table")->Taked.Raise();  // 6. now it counts
    EXPECT_EQ(Arrow(), At("Medic Zone"));
    EXPECT_EQ(Raised(), "Medic Camera");
    Seconds(2.6f);
    EXPECT_EQ(Raised(), "Player Camera");
}

// 7 and 8: the medic barrack's first supply picks the first fallen soldier in
// spawn order; one that dies first hands the arrow to the next fallen one; the
// healing hides the arrow for good (until a capture is asked for).
TEST_F(TutorialLevelTest, HealingLessonFollowsTheFallenSoldiersInSpawnOrder) {
    using namespace Velmor::IdleGame;
    Open();
    level->Frames(2);
    FriendlyBot* a = Soldier("Soldier A");
    FriendlyBot* b = Soldier("Soldier B");
    Spawned(a);
    Spawned(b);
    a->HealthPublic()->TakeDamage(1.0e6f);
    b->HealthPublic()->TakeDamage(1.0e6f);
    ASSERT_TRUE(a->HealthPublic()->IsDead());

    Zone<ObjectTransferZone>("Medic Transfer")->Transfered.Raise();  // 7.
    EXPECT_EQ(Lessons()->ChosenSoldier(), a);
    EXPECT_EQ(Arrow(), a->GetTransform());

    a->Died.Raise(a);  // A dies before its healing: the arrow moves to B
    EXPECT_EQ(Lessons()->ChosenSoldier(), b);
    EXPECT_EQ(Arrow(), b->GetTransform());
    a->Healed.Raise();  // no longer followed
    EXPECT_TRUE(level->Find("Arrow Pointer")->ActiveSelf());

    b->Healed.Raise();  // 8.
    EXPECT_EQ(Lessons()->ChosenSoldier(), nullptr);
    EXPECT_FALSE(level->Find("Arrow Pointer")->ActiveSelf());

    auto* capture = level->Get<TranchCapture>("Capture");
    capture->NeedCapture.Raise();
    EXPECT_TRUE(level->Find("Arrow Pointer")->ActiveSelf());
    EXPECT_EQ(Arrow(), At("Capture Target"));
    EXPECT_EQ(Raised(), "Capture Camera");
    capture->Finished.Raise();
    EXPECT_FALSE(level->Find("Arrow Pointer")->ActiveSelf());
}

// A soldier destroyed after its spawn is never chosen, and no soldier down at
// the first supply means the lesson never starts.
TEST_F(TutorialLevelTest, DestroyedOrStandingSoldiersAreNotChosen) {
    using namespace Velmor::IdleGame;
    Open();
    level->Frames(2);
    FriendlyBot* a = Soldier("Soldier A");
    Spawned(a);
    a->HealthPublic()->TakeDamage(1.0e6f);
    level->world.Destroy(a->GetGameObject());
    level->Frames(1);
    Spawned(Soldier("Soldier B"));  // standing
    Zone<ObjectTransferZone>("Medic Transfer")->Transfered.Raise();
    EXPECT_EQ(Lessons()->ChosenSoldier(), nullptr);
    Soldier("Soldier B")->HealthPublic()->TakeDamage(1.0e6f);
    Zone<ObjectTransferZone>("Medic Transfer")->Transfered.Raise();  // once only: no retry
    EXPECT_EQ(Lessons()->ChosenSoldier(), nullptr);
}

// The arrow hides while the player is closer to its target than
// _visibilityDistance and shows again farther away.
TEST_F(TutorialLevelTest, ArrowHidesNearItsTarget) {
    Open();
    level->Frames(2);
    level->Get<ArrowPointer>("Arrow Pointer")->SetTarget(At("Cash Table"));
    level->Frames(1);
    EXPECT_TRUE(level->Find("Arrow")->ActiveSelf());
    level->Place("Player", {4, 0, 0});
    level->Frames(1);
    EXPECT_FALSE(level->Find("Arrow")->ActiveSelf());
    level->Place("Player", {-10, 0, 0});
    level->Frames(1);
    EXPECT_TRUE(level->Find("Arrow")->ActiveSelf());
}

// Clearing the last wave completes the tutorial; the next start of the
// tutorial level forwards to the next level before any of its Start hooks,
// so it reports no level start and shows nothing.
TEST_F(TutorialLevelTest, CompletedTutorialSkipsItsLevelWithoutAnyStart) {
    Open();
    level->Frames(2);
    level->Get<EnemySpawner>("Spawner")->AllWavesCleared.Raise(3);
    EXPECT_EQ(platform::ISettingsStore::Current()->GetInt(Tutorial::TUTORIAL_COMPLETED), 1);

    dirs.WriteAsset("scenes/Level_1.json", TutorialLevel().substr(0, TutorialLevel().size() - 3) + R"(,
  {"name": "Analytics", "components": [{"type": "QuarlinAnalytics"}, {"type": "QuarlinAnalyticsEventSender",
     "fields": {"_analytics": {"ref": "Analytics"}}}]}]})");
    analytics.Clear();
    Open();
    EXPECT_EQ(scenes->ActiveSceneName(), "Level_2");
    level->Frames(3);
    EXPECT_TRUE(analytics.Events().empty());
}

}  // namespace
