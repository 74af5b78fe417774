// The battleground on soldiers built in code: it hears of soldiers from the
// spawners' events, lists the ready ones per side, and answers each Prepared
// with a target drawn uniformly among the other side's ready soldiers, or
// with TargetNotDetected.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "battle/Battleground.h"
#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "platform/runtime/Random.h"
#include "units/hub/SoldierKit.h"

using namespace soldier_testing;

namespace {

class BattlegroundTest : public testing::Test {
protected:
    SoldierKit kit;
    EnemySpawner* spawner = nullptr;
    FriendlyBotSpawner* barrack = nullptr;
    Battleground* battleground = nullptr;

    // The spawner and the barrack serve as sources of events here: tests raise EnemySpawned and
    // FriendlyBotSpawned by hand instead of waiting for a countdown. The battleground finds both
    // through the object names in its fields.
    void SetUp() override {
        spawner = kit.s.Add<EnemySpawner>(kit.s.Object("Spawner"));
        barrack = kit.s.Add<FriendlyBotSpawner>(kit.s.Object("Barrack"));
        battleground = kit.s.Add<Battleground>(kit.s.Object("Battleground"),
                                               R"({"_enemySpawner": {"ref": "Spawner"}, "_friendlyBotSpawners": [{"ref": "Barrack"}]})");
    }
    // Called by each test after it has made its soldiers, so that they wake together with the
    // battleground, and before the first event is raised.
    void Wake() {
        kit.s.Wake();
        kit.Take();
    }
    // B is deduced from the list and from the soldier, and the two must agree. That is why callers
    // cast the soldier to the list's own element type.
    template <class B>
    static bool Listed(const std::vector<platform::Ref<B>>& list, const B* bot) {
        return std::any_of(list.begin(), list.end(), [bot](const platform::Ref<B>& r) { return r.Get() == bot; });
    }
    // Counts entries instead of just finding one, so that a soldier listed twice shows up.
    static long CountOf(const std::vector<platform::Ref<Enemy>>& list, const Enemy* e) {
        return std::count_if(list.begin(), list.end(), [e](const platform::Ref<Enemy>& r) { return r.Get() == e; });
    }
    // The counter is kept by pointer, so it must outlive every raise of the event.
    void NotTold(Bot* bot, int* count) { bot->TargetNotDetected.Add(this, [count] { ++*count; }); }
};

}  // namespace

TEST_F(BattlegroundTest, TheFirstReadyEnemyIsToldThereIsNobodyAndStaysReadyForLaterFriends) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    spawner->EnemySpawned.Raise(e);
    // The friendly soldier is known from here on but not yet ready, so the enemy that prepares
    // next still finds nobody.
    barrack->FriendlyBotSpawned.Raise(f);
    int told = 0;
    NotTold(e, &told);
    e->PreparedForBattle();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(e->Target(), nullptr);
    EXPECT_TRUE(Listed(battleground->EnemiesInBattle(), static_cast<Enemy*>(e)));

    f->PreparedForBattle();
    EXPECT_EQ(f->Target(), e) << "a friendly soldier ready later picks the waiting enemy";
    EXPECT_TRUE(Listed(battleground->FriendlyBotsInBattle(), static_cast<FriendlyBot*>(f)));
}

TEST_F(BattlegroundTest, PicksAreUniformAndIndependentAmongTheReadyOpponents) {
    auto* a = kit.Soldier<Enemy>("A");
    auto* b = kit.Soldier<Enemy>("B");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    // Both enemies are ready before the friendly soldier asks, so each of its picks has two
    // candidates.
    for (Enemy* e : {a, b}) {
        spawner->EnemySpawned.Raise(e);
        e->PreparedForBattle();
    }
    barrack->FriendlyBotSpawned.Raise(f);
    // A fixed seed makes the 4000 picks the same on every run.
    platform::Random::Seed(3);
    constexpr int kPicks = 4000;
    int pickedA = 0, sameAsBefore = 0;
    Bot* before = nullptr;
    for (int i = 0; i < kPicks; ++i) {
        f->PreparedForBattle();
        if (f->Target() == a) ++pickedA;
        // Catches what the first count cannot: strict alternation between A and B would also give
        // 2000 picks of A, but almost no repeats. The first round compares with null and adds
        // nothing.
        if (f->Target() == before) ++sameAsBefore;
        before = f->Target();
    }
    // The tolerance is 200 around 2000. The standard deviation of 4000 even picks is about 32, so
    // a fair draw stays well inside it.
    EXPECT_NEAR(pickedA, kPicks / 2, kPicks / 20) << "each of two ready enemies half the time";
    EXPECT_NEAR(sameAsBefore, kPicks / 2, kPicks / 20) << "a pick does not depend on the one before";
    EXPECT_EQ(CountOf(battleground->EnemiesInBattle(), a), 1) << "a soldier that reports ready again is listed once";
}

TEST_F(BattlegroundTest, AFriendlyThatLeavesToReloadOrFallsCannotBePickedUntilItIsReadyAgain) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    spawner->EnemySpawned.Raise(e);
    barrack->FriendlyBotSpawned.Raise(f);
    int told = 0;
    NotTold(e, &told);
    // Both rounds use the same pair of soldiers. The second begins with PreparedForBattle, which
    // has to put the friendly soldier back on the list it was struck from in the first.
    for (const char* how : {"reloading", "wounded"}) {
        SCOPED_TRACE(how);
        told = 0;
        f->PreparedForBattle();
        ASSERT_TRUE(Listed(battleground->FriendlyBotsInBattle(), static_cast<FriendlyBot*>(f)));
        // The events are raised directly, so the test covers the battleground's reaction and not
        // the soldier's own reload or wound.
        if (std::string(how) == "reloading") f->Reloading.Raise(f);
        else f->PreDied.Raise(f);
        EXPECT_FALSE(Listed(battleground->FriendlyBotsInBattle(), static_cast<FriendlyBot*>(f)));
        EXPECT_TRUE(Listed(battleground->FriendlyBots(), static_cast<FriendlyBot*>(f))) << "still known";
        e->PreparedForBattle();
        EXPECT_EQ(told, 1) << "nobody to shoot at";
    }
}

TEST_F(BattlegroundTest, TheDeadLeaveAtOnceAndAPooledEnemySpawnedAgainIsListedAnew) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    spawner->EnemySpawned.Raise(e);
    barrack->FriendlyBotSpawned.Raise(f);
    e->PreparedForBattle();
    f->PreparedForBattle();
    e->DieNow();
    // Checked with no frame in between: the death itself must take the enemy off both lists.
    EXPECT_TRUE(battleground->Enemies().empty());
    EXPECT_TRUE(battleground->EnemiesInBattle().empty());
    int told = 0;
    NotTold(e, &told);
    e->PreparedForBattle();
    EXPECT_EQ(told, 0) << "a dead enemy is not listened to any more";

    spawner->EnemySpawned.Raise(e);  // the pool sends it again
    spawner->EnemySpawned.Raise(e);  // announced twice: still listened to once
    // Two announcements make one entry, and the earlier death does not keep the enemy from being
    // listed again.
    EXPECT_EQ(CountOf(battleground->Enemies(), e), 1);
    e->PreparedForBattle();
    // The friendly soldier is still ready from before the death, so the returning enemy gets it as
    // its target and not TargetNotDetected.
    EXPECT_EQ(told, 0);
    EXPECT_EQ(e->Target(), f) << "back in the fight";

    f->Died.Raise(f);
    EXPECT_TRUE(battleground->FriendlyBots().empty());
    EXPECT_TRUE(battleground->FriendlyBotsInBattle().empty());
}

TEST_F(BattlegroundTest, SwitchedOffItHearsNothingAndSwitchedOnItListensAgain) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* late = kit.Soldier<Enemy>("Late");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    spawner->EnemySpawned.Raise(e);
    barrack->FriendlyBotSpawned.Raise(f);
    battleground->SetEnabled(false);
    // An announcement made while the battleground is off is lost: this enemy is still unknown at
    // the end of that spell.
    spawner->EnemySpawned.Raise(late);
    f->PreparedForBattle();
    e->PreparedForBattle();
    EXPECT_EQ(e->Target(), nullptr);
    EXPECT_FALSE(Listed(battleground->Enemies(), static_cast<Enemy*>(late)));
    battleground->SetEnabled(true);
    // Readiness reported while the battleground was off did not count, so both report again. The
    // friendly soldier goes first, because the enemy must find it on the list when it asks.
    f->PreparedForBattle();
    e->PreparedForBattle();
    EXPECT_EQ(e->Target(), f) << "the soldiers it knew are heard again";
}
