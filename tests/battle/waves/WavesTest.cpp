// Enemy waves: the pool made at load, one enemy per spawn pause squad after
// squad, clearing by deaths, waiting for SpawnNewWave, the end of the
// battle; and broken data that must not stall a level (pool too small,
// empty squads and waves).
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "battle/EnemySpawner.h"
#include "battle/support/BattleScene.h"
#include "support/LogLines.h"

using namespace battle_testing;
using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::Enemy;

namespace {

constexpr const char* kInfantry = "test/templates/TestEnemy.json";
constexpr const char* kHeavy = "test/templates/TestHeavyEnemy.json";

/// "[{squads}, ...]" from lists of (template, count).
using Squads = std::vector<std::pair<const char*, int>>;
// A list of one template with count 3 gives an array with one object whose _squadCount is 3. An
// empty list gives "[]", which is how a wave of no enemies is written. The size test is true once
// something follows the opening bracket, so the first squad gets no comma before it.
std::string SquadsJson(const Squads& squads) {
    std::string s = "[";
    for (const auto& [tpl, count] : squads) {
        if (s.size() > 1) s += ", ";
        s += R"({"_label": "squad", "_enemy": {"asset": ")" + std::string(tpl) + R"("}, "_squadCount": )" +
             std::to_string(count) + "}";
    }
    return s + "]";
}

/// A spawner with its spawn zone, container and one enemy line of 3 positions.
/// Events are recorded with the frame they came in.
class WavesTest : public ::testing::Test {
protected:
    // The pool is what gets made at load and the waves are what gets sent. They are passed
    // separately so that a test can make them disagree, for instance two pooled enemies for a wave
    // of three.
    void Build(const Squads& pool, const std::vector<Squads>& waves, float pause = 2.0f) {
        s.Object("SpawnZone", {0, 0, 30});
        s.Object("Container");
        s.Object("Steering", {0, 0, 0});
        auto* line = s.Object("EnemyLine", {0, 0, 20});
        for (int i = 0; i < 3; ++i)
            s.Add<Velmor::IdleGame::CharacterPosition>(s.Object("P" + std::to_string(i), {float(i), 0, 20}, line));
        placement = s.Add<BotPlacement>(line, R"({"_positions": [{"ref": "EnemyLine/P0"}, {"ref": "EnemyLine/P1"},
                                                                {"ref": "EnemyLine/P2"}]})");
        std::string wavesJson = "[";
        for (std::size_t i = 0; i < waves.size(); ++i) {
            if (i) wavesJson += ", ";
            wavesJson += R"({"_waveIndex": )" + std::to_string(i) + R"(, "_enemySquads": )" + SquadsJson(waves[i]) + "}";
        }
        wavesJson += "]";
        spawner = s.Add<EnemySpawner>(s.Object("Spawner"), R"({"_allSpawnedEnemies": )" + SquadsJson(pool) +
                                                                R"(, "_enemyWaves": )" + wavesJson +
                                                                R"(, "_container": {"ref": "Container"},
            "_timeBetweenSpawn": )" + std::to_string(pause) +
                                                                R"(, "_spawnZone": {"ref": "SpawnZone"},
            "_steeringTarget": {"ref": "Steering"}})");
        // The listeners are added before the scene wakes, so nothing raised from then on is
        // missed.
        spawner->EnemySpawned.Add(this, [this](Enemy* e) {
            Record("spawned");
            spawned.push_back(e);
        });
        spawner->WaveCleared.Add(this, [this](int i) { Record("WaveCleared(" + std::to_string(i) + ")"); });
        spawner->AllWavesCleared.Add(this, [this](int n) { Record("AllWavesCleared(" + std::to_string(n) + ")"); });
        s.Wake();
        // Handed over after waking but before any frame has run, so the line is in place when the
        // first enemy is due.
        spawner->SetSquadPlacements(placement);
    }
    // Stamps the event with the current frame. Tests also record marks of their own, which shows
    // where their actions fall among the spawner's events.
    void Record(std::string what) { events.emplace_back(std::move(what), frame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted up before the step, so an event raised during the Nth step carries the
            // number N.
            ++frame;
            s.world.Step(kFrame);
        }
    }
    // Works at 60 frames to the second. The added half makes the cast round to the nearest frame:
    // 2.1 s is 126 frames even if the product comes out slightly lower.
    void Seconds(float sec) { Frames(static_cast<int>(sec * 60.0f + 0.5f)); }
    /// Kills (and hides) every enemy spawned so far that is still alive.
    void KillAllSpawned() {
        // A pooled enemy sent twice is in the list twice. The first entry kills and hides it, and
        // the second is then skipped because the body is already off.
        for (Enemy* e : spawned)
            if (e->GetGameObject()->ActiveSelf()) BattleScene::KillAndHide(e);
    }

    BattleScene s;
    BotPlacement* placement = nullptr;
    EnemySpawner* spawner = nullptr;
    std::vector<Enemy*> spawned;
    std::vector<std::pair<std::string, int>> events;
    int frame = 0;
};

}  // namespace

TEST_F(WavesTest, ThreeThenTwoEnemiesComeEveryTwoSecondsAndClearWaveByWave) {
    Build({{kInfantry, 3}}, {{{kInfantry, 3}}, {{kInfantry, 2}}});
    // Three enemies are pooled but five are to be sent, 3 + 2: the second wave reuses bodies from
    // the first, which KillAllSpawned has hidden.
    EXPECT_EQ(spawner->AllEnemies(), 3);
    EXPECT_EQ(spawner->GetEnemiesCount(), 5);
    EXPECT_EQ(spawner->WavesCount(), 2);

    Seconds(7);  // three spawns at about 2, 4 and 6 s
    KillAllSpawned();
    // Recorded after the kills return, so finding WaveCleared ahead of this mark in the list
    // proves that it is raised inside the last death.
    Record("-- third killed");
    Seconds(10);  // nothing comes until SpawnNewWave
    spawner->SpawnNewWave();
    Record("-- SpawnNewWave");
    Seconds(5);
    KillAllSpawned();
    Seconds(1);

    // Frames at 60 to the second: spawns every 120, the kills at 7 s on frame 420, the new wave
    // after ten idle seconds on 1020, its spawns 120 and 240 later, and the last kills on 1320.
    // The number in WaveCleared counts the waves cleared so far, so the first wave gives 1. The
    // last wave raises AllWavesCleared instead of WaveCleared.
    const std::vector<std::pair<std::string, int>> expected = {
        {"spawned", 120},          {"spawned", 240},         {"spawned", 360},
        {"WaveCleared(1)", 420},   {"-- third killed", 420}, {"-- SpawnNewWave", 1020},
        {"spawned", 1140},         {"spawned", 1260},        {"AllWavesCleared(2)", 1320},
    };
    // The sizes must match before the loop, which reads both lists by the same index.
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].first, expected[i].first) << "event " << i;
        // A countdown restarted inside its own completion loses the overshoot
        // of that frame: a frame late now and then.
        EXPECT_NEAR(events[i].second, expected[i].second, 3) << events[i].first << " (event " << i << ")";
    }
    EXPECT_EQ(spawner->WaveIndex(), 2);
}

TEST_F(WavesTest, SpawnedEnemyIsTakenFromThePoolPlacedOnTheLineAndActivatedAfterTheEvent) {
    Build({{kInfantry, 3}}, {{{kInfantry, 1}}});
    // Looked at before any frame has run, while the whole pool is still waiting.
    for (const auto& e : spawner->Pool()) {
        EXPECT_FALSE(e->GetGameObject()->ActiveSelf()) << "the pool is hidden";
        EXPECT_EQ(e->GetTransform()->Parent(), platform::FindByPath(s.world.Roots(), "Container")->GetTransform());
    }
    bool inactiveAtEvent = false, noSlotAtEvent = false;
    // The state is copied inside the event, since a moment later the enemy has its position and is
    // active. The checks wait until after the frames have run.
    spawner->EnemySpawned.Add(this, [&](Enemy* e) {
        inactiveAtEvent = !e->GetGameObject()->ActiveSelf();
        noSlotAtEvent = e->TargetPosition() == nullptr;
    });
    // One pause of 2 s and six frames to spare, enough for the first enemy and far too short for a
    // second.
    Seconds(2.1f);
    ASSERT_EQ(spawned.size(), 1u);
    Enemy* e = spawned[0];
    EXPECT_TRUE(inactiveAtEvent && noSlotAtEvent) << "raised before it is positioned and activated";
    EXPECT_TRUE(e->GetGameObject()->ActiveSelf());
    ASSERT_NE(e->TargetPosition(), nullptr);
    EXPECT_TRUE(e->TargetPosition()->Employed());
    EXPECT_EQ(e->TargetPosition()->GetTransform()->Parent(), placement->GetTransform());
    EXPECT_EQ(e->SteeringTarget(), platform::FindByPath(s.world.Roots(), "Steering")->GetTransform());
    ASSERT_EQ(spawner->ActivatedEnemies().size(), 1u);
    EXPECT_EQ(spawner->ActivatedEnemies()[0].Get(), e);
}

TEST_F(WavesTest, SquadsAreSentInOrderMatchedByTroopsType) {
    // The pool lists the heavy enemy first and the wave sends it last, so the order seen must come
    // from the wave's squads and not from the pool.
    Build({{kHeavy, 1}, {kInfantry, 2}}, {{{kInfantry, 2}, {kHeavy, 1}}});
    Seconds(6.5f);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[0]->TroopsType(), TroopsType::Infantry);
    EXPECT_EQ(spawned[1]->TroopsType(), TroopsType::Infantry);
    EXPECT_EQ(spawned[2]->TroopsType(), TroopsType::HeavyInfantry);
}

TEST_F(WavesTest, SquadOfATemplateOutsideThePoolDrawsPooledEnemiesOfItsTroopsType) {
    // The squad's template is not in the pool. What links the two is the troops type, so the
    // pooled heavy enemy is sent in its place.
    Build({{kHeavy, 1}, {kInfantry, 1}}, {{{"test/templates/TestHeavyVariant.json", 1}}});
    Seconds(2.1f);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]->TroopsType(), TroopsType::HeavyInfantry);
}

TEST_F(WavesTest, AnEnemyThatDiedIsSentAgainOnlyOnceItsBodyIsSwitchedOff) {
    Build({{kInfantry, 1}}, {{{kInfantry, 1}}, {{kInfantry, 1}}});
    Seconds(2.1f);
    ASSERT_EQ(spawned.size(), 1u);
    // This death clears the first wave, so the second can be called. The body is left switched on,
    // so the pool of one has no idle enemy when the next spawn falls due.
    BattleScene::Kill(spawned[0]);  // the body still lies there
    spawner->SpawnNewWave();
    // Opened after the setup, so that it holds just the lines of the failed spawn.
    testsupport::LogLines log;
    Seconds(2.1f);
    EXPECT_EQ(spawned.size(), 1u) << "the dead but visible enemy is not reused";
    EXPECT_TRUE(log.Contains("no idle enemy of troops type 0")) << log.All();
}

TEST_F(WavesTest, SpawnNewWaveAfterTheLastWaveDoesNothing) {
    Build({{kInfantry, 1}}, {{{kInfantry, 1}}});
    Seconds(2.1f);
    KillAllSpawned();
    // One wave cleared moves the index to 1, past the only wave at index 0. SpawnNewWave has
    // nothing to start there, and the countdown stays at 0.
    ASSERT_EQ(spawner->WaveIndex(), 1);
    spawner->SpawnNewWave();
    Seconds(5);
    EXPECT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawner->ITimer().TimeLeft(), 0.0f);
}

// --- broken data ------------------------------------------------------------

TEST_F(WavesTest, PoolTooSmallForAWaveIsReportedAtLoadAndTheMissingEnemyIsSkipped) {
    // Opened before Build, because the first message is written while the scene wakes.
    testsupport::LogLines log;
    Build({{kInfantry, 2}}, {{{kInfantry, 3}}});
    EXPECT_TRUE(log.Contains("wave 0 sends 3 enemies of troops type 0 but the pool (_allSpawnedEnemies) holds 2"))
        << log.All();

    // Long enough for three spawns, at about 2, 4 and 6 s. The third finds the pool used up, since
    // the first two enemies are still alive.
    Seconds(6.5f);
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_TRUE(log.Contains("no idle enemy of troops type 0 left in the pool")) << log.All();
    // Two deaths clear a wave that was to have three enemies: the skipped one counts as dealt
    // with.
    KillAllSpawned();
    ASSERT_EQ(events.back().first, "AllWavesCleared(1)") << "the skipped enemy does not hold the wave up";
}

TEST_F(WavesTest, SkippedEnemyAfterTheOthersDiedClearsTheWaveWhenItWouldHaveCome) {
    Build({{kInfantry, 1}}, {{{kInfantry, 1}, {kHeavy, 1}}});
    // The infantry enemy comes at 2 s and dies at 2.1 s. The heavy one is due at 4 s, but the pool
    // holds none of its type. No death is left to clear the wave by then, so the skip itself has
    // to do it.
    Seconds(2.1f);
    KillAllSpawned();
    EXPECT_EQ(spawner->WaveIndex(), 0) << "one enemy still to come";
    Seconds(2);
    EXPECT_EQ(spawner->WaveIndex(), 1);
    EXPECT_EQ(events.back().first, "AllWavesCleared(1)");
}

TEST_F(WavesTest, EmptySquadIsPassedOver) {
    Build({{kInfantry, 2}}, {{{kHeavy, 0}, {kInfantry, 2}}});
    // Two infantry enemies arrive, at about 2 and 4 s. If the empty squad used up a pause of its
    // own, the second would come at 6 s and be missed here.
    Seconds(4.5f);
    ASSERT_EQ(spawned.size(), 2u) << "the empty heavy squad does not hold the index";
    KillAllSpawned();
    EXPECT_EQ(events.back().first, "AllWavesCleared(1)");
}

TEST_F(WavesTest, WaveOfNoEnemiesIsClearedWhenItsFirstSpawnIsDue) {
    Build({{kInfantry, 1}}, {{}, {{kInfantry, 1}}});
    // Just short of the 2 s pause: a wave with nobody in it is not cleared at load. The next 0.2 s
    // carry the time past the moment its first spawn would be due.
    Seconds(1.9f);
    EXPECT_TRUE(events.empty());
    Seconds(0.2f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "WaveCleared(1)");
    // More than two further pauses. The clearing must not repeat, and the second wave must not
    // start by itself.
    Seconds(5);
    EXPECT_EQ(events.size(), 1u) << "cleared once; the next wave waits for SpawnNewWave";
    spawner->SpawnNewWave();
    Seconds(2.1f);
    EXPECT_EQ(spawned.size(), 1u);
}
