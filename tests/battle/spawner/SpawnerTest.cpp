// A barrack's training on a small level: when soldiers are made, what the
// spawner reports, how deaths slow later trainings, and how each new soldier
// is brought into play.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/FriendlyBotSpawner.h"
#include "battle/Register.h"
#include "platform/base/Errors.h"
#include "support/LogLines.h"
#include "support/TestLevel.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "units/Register.h"

using testlevel::TestFolders;
using testlevel::TestLevel;
using Velmor::IdleGame::FriendlyBot;

namespace {

constexpr const char* kScene = R"({"objects": [
    {"name": "Barrack", "transform": {"position": [4, 0, 2]}, "components": [
        {"type": "FriendlyBotSpawner", "fields": {"_soldierTemplate": {"asset": "templates/Soldier.json"},
            "_container": {"ref": "Barrack/Squad"}, "_spawnZone": {"ref": "Barrack/Door"},
            "_steeringTarget": {"ref": "Front"}, "_timeBetweenSpawn": 99}}],
     "children": [{"name": "Squad"}, {"name": "Door", "transform": {"position": [0, 0, -2]}}]},
    {"name": "Front", "transform": {"position": [0, 0, 40]}}
]})";

class SpawnerTest : public testing::Test {
protected:
    TestFolders dirs{"spawner"};
    std::unique_ptr<TestLevel> level;
    /// (seconds since Init, living, capacity) of every SoldiersCountChanged.
    std::vector<std::tuple<float, int, int>> counts;
    std::vector<FriendlyBot*> spawned;
    double startedAt = 0;

    void SetUp() override {
        RegisterUnitsComponents();
        RegisterBattleComponents();
        dirs.WriteAsset("templates/Soldier.json", R"({"name": "Soldier", "components": [
            {"type": "Health", "fields": {"_health": 10}}, {"type": "FriendlyBot", "fields": {"_troopsType": 2}}]})");
        dirs.WriteAsset("scenes/Test.json", kScene);
        level = std::make_unique<TestLevel>(dirs);
        level->Load("scenes/Test.json");
        Spawner()->SoldiersCountChanged.Add(this, [this](int living, int capacity) {
            counts.emplace_back(Now(), living, capacity);
        });
        Spawner()->FriendlyBotSpawned.Add(this, [this](FriendlyBot* b) { spawned.push_back(b); });
    }

    FriendlyBotSpawner* Spawner() { return level->Get<FriendlyBotSpawner>("Barrack"); }
    float Now() const { return static_cast<float>(level->world.GetTime().time - startedAt); }
    /// What the barrack's station does when the level starts.
    void Start(int capacity, float delay) {
        startedAt = level->world.GetTime().time;
        Spawner()->Init(capacity, delay, 1);
        Spawner()->UpdateStatus();
    }
    void Seconds(float s) { level->Frames(static_cast<int>(std::lround(s * 60.0f))); }
    /// The soldier falls wounded and its death countdown ends.
    void Kill(FriendlyBot* bot) {
        bot->HealthPublic()->StopBeingInvulnerable();
        bot->HealthPublic()->TakeDamage(100);
        bot->DieNow();
    }
    /// Seconds of the count changes after `from`, with their numbers.
    std::vector<std::pair<int, int>> CountsSince(std::size_t from) const {
        std::vector<std::pair<int, int>> out;
        for (std::size_t i = from; i < counts.size(); ++i) out.emplace_back(std::get<1>(counts[i]), std::get<2>(counts[i]));
        return out;
    }
};

constexpr float kFrame = 1.0f / 60.0f;

TEST_F(SpawnerTest, TrainsTheSquadOneSoldierPerTrainingTime) {
    Start(3, 5.0f);
    Seconds(20);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(CountsSince(0), (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_FLOAT_EQ(std::get<0>(counts[0]), 0.0f);
    EXPECT_NEAR(std::get<0>(counts[1]), 5.0f, 1.5f * kFrame);
    EXPECT_NEAR(std::get<0>(counts[2]), 10.0f, 1.5f * kFrame);
    EXPECT_NEAR(std::get<0>(counts[3]), 15.0f, 1.5f * kFrame);
    EXPECT_EQ(Spawner()->SpawnCount(), 3);
    EXPECT_EQ(Spawner()->ITimer().TimeLeft(), 0.0f);  // idle with a full squad
}

// The death delay accumulates: 5.5 s after the first death, 6 s after the second.
TEST_F(SpawnerTest, EachDeathReportsAndMakesEveryLaterTrainingHalfASecondLonger) {
    Start(3, 5.0f);
    Seconds(16);
    ASSERT_EQ(spawned.size(), 3u);

    std::size_t mark = counts.size();
    const float firstDeath = Now();
    Kill(spawned[0]);
    EXPECT_EQ(CountsSince(mark), (std::vector<std::pair<int, int>>{{2, 3}}));
    Seconds(7);
    ASSERT_EQ(counts.size(), mark + 2);
    EXPECT_EQ(CountsSince(mark + 1), (std::vector<std::pair<int, int>>{{3, 3}}));
    EXPECT_NEAR(std::get<0>(counts[mark + 1]) - firstDeath, 5.5f, 1.5f * kFrame);

    mark = counts.size();
    const float secondDeath = Now();
    Kill(spawned[1]);
    Seconds(7);
    ASSERT_EQ(counts.size(), mark + 2);
    EXPECT_NEAR(std::get<0>(counts[mark + 1]) - secondDeath, 6.0f, 1.5f * kFrame);
    EXPECT_FLOAT_EQ(Spawner()->TimeBetweenSpawn(), 6.0f);

    // The next Init sets the training time afresh.
    Spawner()->Init(3, 5.0f, 2);
    EXPECT_FLOAT_EQ(Spawner()->TimeBetweenSpawn(), 5.0f);
}

TEST_F(SpawnerTest, DeathDuringATrainingLeavesTheCountdownRunning) {
    Start(3, 5.0f);
    Seconds(7);  // one soldier, the second training 2 s in
    ASSERT_EQ(spawned.size(), 1u);
    const float left = Spawner()->ITimer().TimeLeft();
    Kill(spawned[0]);
    EXPECT_FLOAT_EQ(Spawner()->ITimer().TimeLeft(), left);
    Seconds(3.1f);
    EXPECT_EQ(spawned.size(), 2u);  // the training under way ended on time
}

TEST_F(SpawnerTest, CountdownOfAFullSquadTrainsNobodyAndInitAloneStartsNothing) {
    Start(1, 2.0f);
    Seconds(3);
    ASSERT_EQ(spawned.size(), 1u);
    Spawner()->UpdateStatus();  // full squad: the countdown runs, its end trains nobody
    EXPECT_GT(Spawner()->ITimer().TimeLeft(), 0.0f);
    Seconds(3);
    EXPECT_EQ(spawned.size(), 1u);
    Spawner()->Init(2, 2.0f, 1);  // more room, but nothing starts the countdown
    Seconds(5);
    EXPECT_EQ(spawned.size(), 1u);
    Spawner()->UpdateStatus();
    Seconds(2.1f);
    EXPECT_EQ(spawned.size(), 2u);
}

TEST_F(SpawnerTest, NewSoldierIsPlacedAnnouncedThenBroughtIntoPlay) {
    std::vector<std::string> order;
    Spawner()->FriendlyBotSpawned.Add(this, [&](FriendlyBot* bot) {
        // Announced before Init: not yet made invulnerable for its first walk.
        order.push_back(bot->HealthPublic()->IsInvulnerable() ? "spawned after init" : "spawned");
    });
    Start(1, 1.0f);
    Seconds(1.1f);
    ASSERT_EQ(spawned.size(), 1u);
    FriendlyBot* bot = spawned[0];
    EXPECT_EQ(order, (std::vector<std::string>{"spawned"}));
    EXPECT_EQ(bot->GetTransform()->Parent(), level->Find("Squad")->GetTransform());
    EXPECT_EQ(bot->GetTransform()->Position(), glm::vec3(4, 0, 0));
    EXPECT_EQ(bot->SteeringTarget(), level->Find("Front")->GetTransform());
    EXPECT_TRUE(bot->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(Spawner()->TroopsType(), TroopsType::Grenadier);
}

TEST_F(SpawnerTest, TemplateWithoutAFriendlyBotIsADataErrorNamingTheBarrackAndMakesNoOrphan) {
    dirs.WriteAsset("templates/Crate.json", R"({"name": "Crate"})");
    std::string scene = kScene;
    scene.replace(scene.find("Soldier.json"), 12, "Crate.json");
    dirs.WriteAsset("scenes/Crates.json", scene);
    level.reset();
    level = std::make_unique<TestLevel>(dirs);
    level->Load("scenes/Crates.json");
    try {
        (void)Spawner()->TroopsType();
        FAIL() << "no error";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Barrack"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Crate.json"), std::string::npos) << e.what();
    }
    testsupport::LogLines log;
    Spawner()->Init(1, 0.5f, 1);
    Spawner()->UpdateStatus();
    level->Frames(40);
    EXPECT_TRUE(log.Contains("has no FriendlyBot")) << log.All();
    level->Frames(1);  // the refused copy is gone at the end of its frame
    EXPECT_EQ(level->world.FindObject("Crate"), nullptr);
    EXPECT_EQ(Spawner()->SpawnCount(), 0);
}

}  // namespace
