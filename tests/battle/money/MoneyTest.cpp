// Battlefield money, on the real pile template: an enemy dying inside the
// pile's volume drops one bundle onto the pile, up to the pile's capacity in
// the life of the level; one that left first gives nothing; a bundle the
// pile refuses is never made.
#include <gtest/gtest.h>

#include "battle/EnemyMoneyEarner.h"
#include "battle/EnemyTrigger.h"
#include "battle/support/BattleScene.h"
#include "platform/data/Template.h"
#include "stacks/StackPresenter.h"

using namespace battle_testing;
using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::StackPresenter;

namespace {

const glm::vec3 kInside{0, 0, 8};      // the pile's battlefield volume
const glm::vec3 kOutside{0, 0, -30};

class MoneyTest : public ::testing::Test {
protected:
    // The scene is woken first and the pile is instantiated into it. The one frame at the end
    // gives the pile's components an update before a test looks at them.
    MoneyTest() {
        s.Wake();
        auto& tpl = s.Assets().LoadTemplate("templates/battle/MoneyPile.json");
        auto* go = platform::Instantiate(s.world, tpl);
        pile = go->GetComponent<StackPresenter>();
        earner = go->GetComponent<EnemyMoneyEarner>();
        s.Frames(1);
    }
    Enemy* NewEnemy(glm::vec3 at) {
        auto& tpl = s.Assets().LoadTemplate("test/templates/TestEnemy.json");
        return platform::Instantiate(s.world, tpl, nullptr, at, glm::quat(1, 0, 0, 0))->GetComponent<Enemy>();
    }
    // Two frames run after the move, so the pile's volume has noticed the enemy entering or
    // leaving by the time the caller checks the watched list.
    void MoveTo(Enemy* e, glm::vec3 at) {
        e->GetTransform()->SetPosition(at);
        s.Frames(2);
    }
    /// An enemy that walks into the volume and dies there.
    void DieInside() {
        // The enemy starts outside and crosses into the volume, because it is the entry that gets
        // it watched. Its body is hidden after the kill, so repeated calls leave no visible bodies
        // inside.
        Enemy* e = NewEnemy(kOutside);
        s.Frames(1);
        MoveTo(e, kInside);
        BattleScene::KillAndHide(e);
        s.Frames(1);
    }
    int LiveBundles() const { return s.LiveItems(); }

    BattleScene s;
    StackPresenter* pile = nullptr;
    EnemyMoneyEarner* earner = nullptr;
};

}  // namespace

TEST_F(MoneyTest, EnemyDyingInsideDropsOneBundleAtItsBodyOntoThePile) {
    Enemy* e = NewEnemy(kOutside);
    s.Frames(1);
    MoveTo(e, kInside);
    ASSERT_EQ(earner->WatchedEnemies().size(), 1u);
    // Stays -1 until Added is raised, which tells "not yet landed" apart from "landed".
    int madeAt = -1;
    pile->Added.Add(this, [&](Velmor::IdleGame::Model::StackableObject*) { madeAt = 1; });
    BattleScene::Kill(e);
    // Count and tally are checked straight after the kill, with no frame in between: the bundle
    // takes its place on the pile at once. Added is checked after two seconds, once the flight is
    // over.
    EXPECT_EQ(pile->Count(), 1);
    EXPECT_EQ(earner->Tally(), 1);
    EXPECT_TRUE(earner->WatchedEnemies().empty()) << "a dead enemy is no longer watched";
    s.Seconds(2);
    EXPECT_EQ(madeAt, 1) << "the bundle flew onto the pile";
}

TEST_F(MoneyTest, EnemyThatLeftBeforeDyingGivesNothingAndEnteringTwiceIsWatchedOnce) {
    Enemy* e = NewEnemy(kOutside);
    s.Frames(1);
    MoveTo(e, kInside);
    auto* volume = platform::FindByPath(s.world.Roots(), "MoneyPile/Battlefield")->GetComponent<EnemyTrigger>();
    // Raised by hand, because moving the enemy about inside the volume would not produce a second
    // entry.
    volume->Enter.Raise(e);  // a second entry without a leave
    EXPECT_EQ(earner->WatchedEnemies().size(), 1u);
    MoveTo(e, kOutside);
    EXPECT_TRUE(earner->WatchedEnemies().empty());
    BattleScene::Kill(e);
    EXPECT_EQ(pile->Count(), 0);
    EXPECT_EQ(LiveBundles(), 0);
}

// Ten deaths bring the tally to the capacity of 10. Emptying the pile puts Count back to 0 but
// leaves the tally at 10, so the eleventh death makes nothing even though there is room.
TEST_F(MoneyTest, PileMakesNoMoreThanItsCapacityInALevelEvenWhenItsBundlesAreTaken) {
    ASSERT_EQ(pile->Capacity(), 10);
    for (int i = 0; i < 10; ++i) DieInside();
    EXPECT_EQ(pile->Count(), 10);
    while (pile->Count() > 0) s.world.Destroy(pile->RemoveAt(pile->Count() - 1)->View()->GetGameObject());
    // Lets the destroyed bundles leave the world, so that the live count at the end shows new ones
    // alone.
    s.Frames(1);
    DieInside();
    EXPECT_EQ(pile->Count(), 0) << "the tally is never lowered";
    EXPECT_EQ(earner->Tally(), 10);
    EXPECT_EQ(LiveBundles(), 0);
}

TEST_F(MoneyTest, BundleThePausedPileWouldRefuseIsNeverMadeNorCounted) {
    pile->Pause();
    DieInside();
    EXPECT_EQ(pile->Count(), 0);
    EXPECT_EQ(earner->Tally(), 0);
    s.Frames(1);
    EXPECT_EQ(LiveBundles(), 0) << "no copy left lying outside every stack";
    pile->Continue();
    // The same earner pays out once the pile continues, so the refused death used up none of the
    // capacity.
    DieInside();
    EXPECT_EQ(pile->Count(), 1);
}

TEST_F(MoneyTest, PoolOfFortyBundlesIsBuiltUnderThePileAndNeverActivated) {
    ASSERT_EQ(earner->Pool().size(), 40u);
    for (const auto& bundle : earner->Pool()) {
        EXPECT_FALSE(bundle->IsActive());
        EXPECT_EQ(bundle->GetTransform()->Parent(), earner->GetTransform());
    }
    // A real drop must leave the whole pool inactive too, so the pool is checked again after one.
    DieInside();
    for (const auto& bundle : earner->Pool()) EXPECT_FALSE(bundle->IsActive());
}
