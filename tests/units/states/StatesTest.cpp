// Soldier states and transitions on soldiers built in code (no navmesh: a
// walk's end is raised by hand), for the cases the running skirmish cannot
// stage at will: the waiting state's polling and its delay, resets, the enemy
// reload, late arrival handlers, the countdown transitions, and soldiers
// missing what a state needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogLines.h"
#include "units/Ammunition.h"
#include "units/BotWaitToTargetState.h"
#include "units/CountdownTransitions.h"
#include "units/EnemyBotReloadWeaponState.h"
#include "units/MovingStates.h"
#include "units/ReloadTransitions.h"
#include "units/StateMachine.h"
#include "units/TargetTransitions.h"
#include "units/hub/SoldierKit.h"
#include "weapons/AmmoCase.h"

using namespace soldier_testing;

namespace {

class StatesTest : public testing::Test {
protected:
    SoldierKit kit;
    std::vector<int> prepared;  // frames of the soldier's Prepared
    int frame = 0;

    void Wake() {
        kit.s.Wake();
        kit.Take();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            kit.s.Frames(1);
        }
    }
    /// The battleground's answer when nobody is there: TargetNotDetected at once.
    void NobodyToShoot(Enemy* e) {
        e->Prepared.Add(this, [this, e](Enemy*) {
            prepared.push_back(frame);
            e->WaitForTarget();
        });
    }
    template <class S>
    S* AddState(Bot* bot, const std::string& fields = "{}") {
        return kit.s.Add<S>(bot->GetGameObject(), fields);
    }
};

}  // namespace

TEST_F(StatesTest, WaitingAsksAfterATenthOfASecondThenEveryWaitTimeWhileNobodyIsThere) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* wait = AddState<BotWaitToTargetState>(e, R"({"_waitTime": 0.5})");
    Wake();
    NobodyToShoot(e);
    int waiting = 0;
    wait->Waiting.Add(this, [&] { ++waiting; });
    wait->Enter();
    EXPECT_EQ(waiting, 1);
    Frames(100);
    // 0.1 s, then 0.5 s more each time (the float sum of frame times may take a frame more).
    ASSERT_GE(prepared.size(), 3u);
    EXPECT_NEAR(prepared[0], 6, 1);
    EXPECT_NEAR(prepared[1] - prepared[0], 30, 1);
    EXPECT_NEAR(prepared[2] - prepared[1], 30, 1);
}

TEST_F(StatesTest, WaitingLeftDuringItsDelayNeverAsks) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* wait = AddState<BotWaitToTargetState>(e, R"({"_waitTime": 0.5})");
    Wake();
    NobodyToShoot(e);
    wait->Enter();
    Frames(3);
    wait->Exit();
    Frames(60);
    EXPECT_TRUE(prepared.empty()) << "its countdown is not stopped, but nothing ticks it";
}

// A reused enemy must not start its new life waiting or reloading: both
// states leave by themselves when the machine is reset.
TEST_F(StatesTest, WaitingAndEnemyReloadLeaveWhenTheMachineIsReset) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* wait = AddState<BotWaitToTargetState>(e);
    auto* reload = AddState<EnemyBotReloadWeaponState>(e);
    auto* walk = AddState<BotMoveState>(e);
    kit.s.Add<StateMachine>(e->GetGameObject())->SetFirstState(walk);
    Wake();
    wait->Enter();
    reload->Enter();
    e->ActivateBot();
    EXPECT_FALSE(wait->Enabled());
    EXPECT_FALSE(reload->Enabled());
    EXPECT_TRUE(walk->Enabled());
}

TEST_F(StatesTest, AnEnemyReloadsAtOnceAndFightsAgainAfterItsWeaponsReloadTime) {
    auto* e = kit.Soldier<Enemy>("E", 10.0f, 3);
    auto* reload = AddState<EnemyBotReloadWeaponState>(e);
    auto* done = kit.s.Add<EnemyBotReloadedTransition>(
        e->GetGameObject(), R"({"_reloadState": {"ref": "E"}})");
    reload->SetTransitions({done});
    Wake();
    for (int i = 0; i < 3; ++i) e->Ammunition()->SpendBullet();
    reload->Enter();
    EXPECT_EQ(e->Ammunition()->LastBulletCount(), 3) << "the magazine is full at once";
    const int frames = static_cast<int>(e->Weapon()->ReloadTime() * 60.0f + 0.5f);
    Frames(frames - 1);
    EXPECT_FALSE(done->NeedTransit());
    Frames(2);
    EXPECT_TRUE(done->NeedTransit()) << "after the weapon's reload time";
    EXPECT_TRUE(e->Collider()->Enabled());
}

// The arrival handler is detached only when it runs: a state left before the
// walk ended hears the end of the next walk, and one entered twice hears it twice.
TEST_F(StatesTest, AMovingStateLeftBeforeArrivalRaisesCompletedAtTheNextWalksEnd) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    auto* slot = kit.Slot("Slot");
    auto* walk = AddState<MoveToBattleState>(f);
    Wake();
    f->SetTargetPosition(slot);
    int completed = 0;
    walk->Completed.Add(this, [&] { ++completed; });
    walk->Enter();
    walk->Exit();
    f->Movement()->Completed.Raise();  // some later walk ends
    EXPECT_EQ(completed, 1);
    f->Movement()->Completed.Raise();
    EXPECT_EQ(completed, 1) << "once only";

    walk->Enter();
    walk->Exit();
    walk->Enter();
    f->Movement()->Completed.Raise();
    EXPECT_EQ(completed, 3) << "entered twice before arriving: twice";
}

// Soldiers put into play without what a state walks to: the state logs what
// is missing and leaves the soldier standing; nothing crashes.
TEST_F(StatesTest, ASoldierWithoutItsQueueOrSlotIsLoggedAndLeftStanding) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    auto* toReload = AddState<MoveToReloadState>(f);
    auto* toBattle = AddState<MoveToBattleState>(f);
    auto* offensive = AddState<BotOffensiveState>(f);
    auto* e = kit.Soldier<Enemy>("E");
    auto* walk = AddState<BotMoveState>(e);
    Wake();
    testsupport::LogLines log;
    for (State* state : std::vector<State*>{toReload, toBattle, offensive, walk}) {
        state->Enter();
        state->Exit();
    }
    EXPECT_TRUE(log.Contains("MoveToReloadState on 'F': the soldier has no reload queue")) << log.All();
    EXPECT_TRUE(log.Contains("MoveToBattleState on 'F': the soldier has no slot")) << log.All();
    EXPECT_TRUE(log.Contains("BotOffensiveState on 'F': the soldier has no reload queue")) << log.All();
    EXPECT_TRUE(log.Contains("BotMoveState on 'E': the soldier has no slot")) << log.All();
    EXPECT_FALSE(f->Movement()->IsMoving());
    EXPECT_FALSE(e->Movement()->IsMoving());
}

// Each failed search restarts the transition's countdown; with the state
// searching every 0.5 s, a 1 s countdown never ends while nobody is there.
TEST_F(StatesTest, TheWaitForTargetCountdownNeverEndsWhileSearchesKeepFailingFaster) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* wait = AddState<BotWaitToTargetState>(e, R"({"_waitTime": 0.5})");
    auto* slow = kit.s.Add<BotWaitForTargetTransition>(e->GetGameObject(), R"({"_waitTime": 1.0})");
    wait->SetTransitions({slow});
    Wake();
    NobodyToShoot(e);
    wait->Enter();
    Frames(300);
    EXPECT_FALSE(slow->NeedTransit());
    EXPECT_GT(prepared.size(), 8u);

    // Left with its countdown running, it resumes it when the state is
    // entered again (and nobody answers the new searches).
    e->Prepared.RemoveAll(this);
    wait->Exit();
    const float left = slow->Timer().TimeLeft();
    ASSERT_GT(left, 0.0f);
    Frames(120);
    EXPECT_EQ(slow->Timer().TimeLeft(), left) << "frozen while its state is dormant";
    wait->Enter();
    const int frames = static_cast<int>(left * 60.0f);
    Frames(frames - 1);
    EXPECT_FALSE(slow->NeedTransit());
    Frames(3);
    EXPECT_TRUE(slow->NeedTransit()) << "the countdown left over from the last failure ran out";
}

TEST_F(StatesTest, ReloadToRunFollowsTheAmmoCaseAndLowersItsFlagWhenTheCaseEmpties) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    auto* ammoCase = kit.s.Add<AmmoCase>(f->GetGameObject(), R"({"_shootTime": 0.1})");
    auto* run = kit.s.Add<ReloadToRunTransition>(f->GetGameObject());
    Wake();
    Frames(1);
    EXPECT_FALSE(run->NeedTransit()) << "a case is empty when made";
    ammoCase->Fill();
    Frames(1);
    EXPECT_TRUE(run->NeedTransit());
    ammoCase->StartShoot();
    Frames(10);
    EXPECT_TRUE(ammoCase->IsEmpty());
    EXPECT_FALSE(run->NeedTransit()) << "lowered again before anything switched";
}

// Started once, before its first frame; it runs only while its state is live
// and is never started again.
TEST_F(StatesTest, TheDieCountdownRunsOnlyWhileItsStateIsLiveAndIsNeverRestarted) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* state = AddState<BotMoveState>(e);
    auto* die = kit.s.Add<BotDieTransition>(e->GetGameObject(), R"({"_timerBeforeDie": 1.0})");
    state->SetTransitions({die});
    Wake();
    state->Enter();
    Frames(30);
    state->Exit();
    Frames(120);
    EXPECT_NEAR(die->Timer().TimeLeft(), 0.5f, 0.02f) << "frozen while its state is dormant";
    state->Enter();
    EXPECT_NEAR(die->Timer().TimeLeft(), 0.5f, 0.02f) << "not restarted by a new entry";
    Frames(31);
    EXPECT_TRUE(die->NeedTransit());
}

TEST_F(StatesTest, RunToReloadRefillsTheMagazineAndEndsInvulnerabilityBeforeTheSoldierLeaves) {
    auto* f = kit.Soldier<FriendlyBot>("F", 10.0f, 3);
    auto* run = kit.s.Add<RunToReloadTransition>(f->GetGameObject());
    Wake();
    f->Init(nullptr);  // newly trained: invulnerable
    f->Ammunition()->SpendBullet();
    run->SetEnabled(false);  // as its state leaves it while the soldier is elsewhere
    f->AmmoReloaded();
    EXPECT_FALSE(run->NeedTransit()) << "disabled, it ignores the queue";
    run->SetEnabled(true);
    f->AmmoReloaded();
    EXPECT_TRUE(run->NeedTransit());
    EXPECT_EQ(f->Ammunition()->LastBulletCount(), 3);
    EXPECT_FALSE(f->HealthPublic()->IsInvulnerable());
}
