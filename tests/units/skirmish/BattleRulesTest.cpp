// The rules of the soldiers' graphs in the running skirmish:
//   - priority: when two transitions of a state fire in the same frame, the
//     one earlier in the state's list wins (a soldier struck down in the
//     frame its target fell goes down, it does not go back to waiting);
//   - TargetReseting: every soldier aiming at a soldier that falls or leaves
//     to reload drops it and goes back to waiting at the next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "units/SoldierTransitions.h"
#include "units/TargetTransitions.h"
#include "units/skirmish/SkirmishFixture.h"

using namespace skirmish_testing;

namespace {

constexpr std::uint32_t kSeed = 14;
constexpr float kLethal = 1.0e6f;

std::vector<Bot*> AimingAt(platform::World& world, const Bot* target) {
    std::vector<Bot*> out;
    for (Bot* b : world.FindComponents<Bot>())
        if (b->Target() == target) out.push_back(b);
    return out;
}

}  // namespace

// Friendly F shoots at enemy E1 while enemy E2 shoots at F. In one frame E1
// is killed (F: TargetReseting), F is struck down (F: PreDied; E2:
// TargetReseting) and E2 is killed (E2: Died). Both raised flags are up on
// both soldiers, and each goes the way of its earlier transition.
TEST_F(SkirmishTest, TheEarlierTransitionInAStatesListWins) {
    Start(kSeed);
    Bot* friendly = nullptr;
    Bot* first = nullptr;
    Bot* second = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (auto* f : World().FindComponents<FriendlyBot>()) {
                if (StateOf(f) != "BotShootState" || !f->Target()) continue;
                for (Bot* e : AimingAt(World(), f)) {
                    if (e == f->Target() || StateOf(e) != "BotShootState") continue;
                    friendly = f;
                    first = f->Target();
                    second = e;
                    return true;
                }
            }
            return false;
        },
        60.0f))
        << "a friendly soldier shooting at one enemy while another shoots at it";

    first->DieNow();
    friendly->HealthPublic()->TakeDamage(kLethal);
    second->DieNow();

    auto* predie = friendly->GetGameObject()->GetComponents<PredieTransition>().at(2);  // the shooting state's
    auto* friendlyReset = friendly->GetGameObject()->GetComponent<TargetResetTransition>();
    auto* enemyDie = second->GetGameObject()->GetComponents<EnemyDieTransition>().at(2);
    auto* enemyReset = second->GetGameObject()->GetComponent<TargetResetTransition>();
    ASSERT_TRUE(predie->NeedTransit() && friendlyReset->NeedTransit()) << "both of the friendly soldier's ways out fired";
    ASSERT_TRUE(enemyDie->NeedTransit() && enemyReset->NeedTransit()) << "both of the enemy's ways out fired";

    Step();
    EXPECT_EQ(StateOf(friendly), "BotPredieState") << "falling wounded is listed before the target's end";
    EXPECT_EQ(StateOf(second), "BotDieState") << "death is listed first in every enemy state";
    EXPECT_FALSE(friendlyReset->NeedTransit()) << "the losing flag is lowered when its state exits";
    EXPECT_FALSE(enemyReset->NeedTransit());
    Seconds(1.0f);
    EXPECT_EQ(StateOf(friendly), "BotPredieState") << "and it has no effect later";
}

TEST_F(SkirmishTest, EveryoneAimingAtAFallenSoldierGoesBackToWaiting) {
    Start(kSeed);
    Bot* fallen = nullptr;
    std::vector<Bot*> aiming;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (auto* e : World().FindComponents<Enemy>()) {
                aiming = AimingAt(World(), e);
                if (aiming.size() >= 2 && StateOf(aiming[0]) == "BotShootState" && StateOf(aiming[1]) == "BotShootState") {
                    fallen = e;
                    return true;
                }
            }
            return false;
        },
        90.0f))
        << "two friendly soldiers shooting at one enemy";
    for (Bot* b : aiming) Follow(b);

    const int fell = Frame();  // between frames: stamped with the frame just run
    fallen->DieNow();          // as the last bullet does
    Step();
    for (Bot* b : aiming) {
        SCOPED_TRACE(b->GetGameObject()->Path());
        EXPECT_EQ(b->Target(), nullptr);
        EXPECT_EQ(FramesOf(KeyOf(b), "TargetReseting"), std::vector<int>{fell}) << "TargetReseting once, when its target fell";
        EXPECT_EQ(StateOf(b), "BotWaitToTargetState");
    }
}

// The enemies aiming at a friendly soldier whose magazine ran out drop it in
// that frame and wait for another target: it has left the fight to reload.
TEST_F(SkirmishTest, EveryoneAimingAtASoldierThatLeavesToReloadGoesBackToWaiting) {
    Start(kSeed);
    struct Leave {
        int frame;
        Bot* leaver;
        std::vector<Bot*> aiming;
    };
    std::vector<Leave> leaves;
    barrack_->FriendlyBotSpawned.Add(this, [&](FriendlyBot* bot) {
        // Attached before any enemy can aim at it, so this runs first and
        // sees who is aiming.
        bot->Bot::Reloading.Add(this, [&, bot](Bot*) { leaves.push_back({Frame() + 1, bot, AimingAt(World(), bot)}); });
    });
    ASSERT_TRUE(StepUntil([&] { return !leaves.empty() && !leaves.front().aiming.empty() && Frame() > leaves.front().frame; },
                          90.0f))
        << "a friendly soldier under fire runs out of ammunition";

    const Leave& leave = leaves.front();
    EXPECT_EQ(StateOf(leave.leaver), "MoveToReloadState");
    EXPECT_TRUE(leave.leaver->HealthPublic()->IsInvulnerable()) << "it cannot be hurt until it has reloaded";
    for (Bot* e : leave.aiming) {
        SCOPED_TRACE(e->GetGameObject()->Path());
        const std::vector<int> resets = FramesOf(KeyOf(e), "TargetReseting");
        EXPECT_TRUE(std::find(resets.begin(), resets.end(), leave.frame) != resets.end())
            << "TargetReseting in the frame it left (" << leave.frame << "): " << HappeningsText(KeyOf(e));
        EXPECT_NE(e->Target(), leave.leaver);
        const std::vector<Switch>& j = Journal(KeyOf(e));
        EXPECT_TRUE(std::any_of(j.begin(), j.end(), [&](const Switch& s) {
            return s.state == "BotWaitToTargetState" && (s.frame == leave.frame || s.frame == leave.frame + 1);
        })) << "back to waiting at the next step: " << JournalText(KeyOf(e));
    }
}
