// The front scene (assets/scenes/Front.json) in the real game, headless.
// The test kills the enemies by hand as they arrive (before the soldiers'
// own fire decides when) and moves the player into the capture points, so the
// frames of the table below do not depend on who hits whom; everything else is
// the scene's own: waves every 2 s, the advance line by line, the captures, the
// camera turning to the enemy base, its chain of explosions, Finished once,
// battlefield money on the pile and the battle report.
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessGame.h"
#include "battle/BattleReport.h"
#include "battle/BotPlacement.h"
#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "battle/OffensiveSystem.h"
#include "battle/TranchCapture.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/SceneBuilder.h"
#include "platform/nav/NavMeshAgent.h"
#include "stacks/StackPresenter.h"
#include "units/Enemy.h"
#include "units/Health.h"
#include "weapons/BaseDestruction.h"
#include "weapons/ReloadQueue.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::Enemy;

class FrontSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        spawner = Get<EnemySpawner>("Enemy Spawner");
        finish = Get<FinishScene>("Finish");
        spawner->EnemySpawned.Add(this, [this](Enemy* e) {
            Record("spawned");
            spawned.push_back(e);
        });
        spawner->WaveCleared.Add(this, [this](int i) { Record("WaveCleared(" + std::to_string(i) + ")"); });
        spawner->AllWavesCleared.Add(this, [this](int n) { Record("AllWavesCleared(" + std::to_string(n) + ")"); });
        finish->Finished.Add(this, [this](int n) { Record("Finished(" + std::to_string(n) + ")"); });
    }
    platform::World& World() { return run.World(); }
    platform::GameObject* At(const std::string& path) { return run.Find(path); }
    template <class T>
    T* Get(const std::string& path) {
        return run.Get<T>(path);
    }
    void Record(std::string what) { events.emplace_back(std::move(what), frame); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i, ++frame) run.Frames(1);
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
        return done();
    }
    /// The enemies spawned so far that still live die now.
    void KillLiving() {
        for (Enemy* e : spawned)
            if (e->GetGameObject()->ActiveSelf() && !e->HealthPublic()->IsDead()) e->HealthPublic()->TakeDamage(1e6f);
    }
    void PutPlayer(const glm::vec3& at) {
        platform::GameObject* player = At("Player");
        if (auto* agent = player->GetComponent<platform::NavMeshAgent>()) agent->Warp(at);
        player->GetTransform()->SetPosition(at);
    }
    void CaptureLine(const std::string& trench) {
        auto* capture = Get<TranchCapture>(trench + "/Capture");
        ASSERT_NE(capture, nullptr);
        ASSERT_EQ(capture->GetState(), TranchCapture::State::Requested) << trench;
        PutPlayer(capture->GetTransform()->Position());
        ASSERT_TRUE(StepUntil([&] { return capture->GetState() == TranchCapture::State::Captured; }, 5.0f)) << trench;
        Record("captured " + trench);
    }

    testsupport::HeadlessGame run{"Front", 1};
    EnemySpawner* spawner = nullptr;
    FinishScene* finish = nullptr;
    std::vector<Enemy*> spawned;
    std::vector<std::pair<std::string, int>> events;
    int frame = 0;
};

}  // namespace

TEST_F(FrontSceneTest, TheSceneHoldsItsLinesWavesBarrackAndBase) {
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->WavesCount(), 2);
    EXPECT_EQ(spawner->AllEnemies(), 3);
    EXPECT_EQ(spawner->GetEnemiesCount(), 5);
    auto* offensive = Get<OffensiveSystem>("Offensive");
    ASSERT_NE(offensive, nullptr);
    ASSERT_EQ(offensive->FriendlyPlacements().size(), 2u);
    EXPECT_TRUE(offensive->FriendlyPlacements()[0]->Captured()) << "the first line starts captured";
    EXPECT_FALSE(offensive->FriendlyPlacements()[1]->Captured());
    EXPECT_EQ(offensive->EnemyPlacements().size(), 3u);
    EXPECT_NE(offensive->FinishPlacement(), nullptr);
    EXPECT_NE(Get<ReloadQueue>("Barrack/Reload Place"), nullptr);
    EXPECT_EQ(Get<ReloadQueue>("Barrack/Reload Place")->Placement(), offensive->FriendlyPlacements()[0])
        << "the squad was sent to the first line";
}

TEST_F(FrontSceneTest, TheFrontIsPlayedWaveByWaveToTheBasesDestructionAndFinishesOnce) {
    auto* baseCamera = Get<platform::VirtualCamera>("Enemy Base/Base Camera");
    ASSERT_NE(baseCamera, nullptr);

    ASSERT_TRUE(StepUntil([&] { return spawned.size() == 3; }, 10));
    Step(60);
    KillLiving();
    Record("-- wave 0 killed");
    Step(600);  // nothing comes until the next trench is captured
    EXPECT_TRUE(At("Friendly Line 1/Capture/Zone Mark")->ActiveSelf()) << "where to stand";
    CaptureLine("Friendly Line 1");
    EXPECT_FALSE(At("Friendly Line 1/Capture/Zone Mark")->ActiveSelf()) << "the captured trench's mark goes";
    ASSERT_TRUE(StepUntil([&] { return spawned.size() == 5; }, 10));
    Step(60);
    KillLiving();
    Record("-- wave 1 killed");
    EXPECT_EQ(baseCamera->Priority, std::numeric_limits<std::int32_t>::max());
    Step(2);
    EXPECT_EQ(World().Get<platform::CameraRig>()->Choose(), baseCamera) << "the camera turns to the enemy base";
    CaptureLine("Finish Line");
    ASSERT_TRUE(StepUntil([&] { return events.back().first.rfind("Finished", 0) == 0; }, 10));
    Step(300);

    // (event, frame): first enemy about 2 s after the start, then every 2 s;
    // the next wave only after the capture; the finish after the base's
    // chain (1 s, a gap of at most 0.4 s after each explosion point, 1 s).
    std::string table;
    for (const auto& [what, at] : events) table += "  " + what + " @" + std::to_string(at) + "\n";
    std::printf("front scene events (event, frame):\n%s", table.c_str());
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(e.first);
    const std::vector<std::string> expected = {"spawned", "spawned", "spawned", "WaveCleared(1)", "-- wave 0 killed",
                                               "captured Friendly Line 1", "spawned", "spawned", "AllWavesCleared(2)",
                                               "-- wave 1 killed", "captured Finish Line", "Finished(5)"};
    ASSERT_EQ(names, expected) << table;
    EXPECT_NEAR(events[0].second, 120, 3);
    EXPECT_NEAR(events[1].second - events[0].second, 120, 3);
    EXPECT_NEAR(events[2].second - events[1].second, 120, 3);
    EXPECT_NEAR(events[6].second - events[5].second, 120, 3) << "the next wave starts with the capture";
    EXPECT_NEAR(events[7].second - events[6].second, 120, 3);
    const int finishDelay = events[11].second - events[8].second;
    EXPECT_GE(finishDelay, 120 - 2);
    const auto points = static_cast<int>(Get<BaseDestruction>("Enemy Base")->Explosions().size());
    EXPECT_GE(points, 5) << "a building of parts";
    EXPECT_LE(finishDelay, 120 + points * 24 + 6);

    auto* report = Get<BattleReport>("Finish");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Kills(), 5);
    EXPECT_NE(report->LastLine().find("waves cleared 2 of 2, kills 5 of 5"), std::string::npos) << report->LastLine();
    EXPECT_TRUE(Get<BotPlacement>("Finish Line")->Captured());
    EXPECT_EQ(Get<ReloadQueue>("Barrack/Reload Place")->Placement(), Get<BotPlacement>("Finish Line"));
}

TEST_F(FrontSceneTest, EnemiesDyingOnTheBattlefieldPayOntoTheMoneyPile) {
    auto* pile = Get<Velmor::IdleGame::StackPresenter>("Money Pile");
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(StepUntil([&] { return spawned.size() == 3; }, 10));
    for (Enemy* e : spawned) e->GetTransform()->SetPosition({0, 0, 14});  // on their line, in the pile's volume
    Step(3);
    KillLiving();
    EXPECT_EQ(pile->Count(), 3);
}
