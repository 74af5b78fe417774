// The soldier hub: targets and what happens when they fall or reload, the
// magazine, an enemy's death, a friendly soldier's fall, heal and death.
#include <gtest/gtest.h>

#include "SoldierKit.h"
#include "platform/physics/Collider.h"
#include "battle/BotPlacement.h"
#include "stacks/StackPresenter.h"
#include "weapons/ReloadQueue.h"

using namespace soldier_testing;

namespace {

class HubTest : public testing::Test {
protected:
    SoldierKit kit;
    // Call this once the soldiers and slots are built. The first frame lets start-up finish, and
    // the Take throws away whatever that logged, so expectations begin with an empty log.
    void Wake() {
        kit.s.Wake();
        kit.s.Frames(1);
        kit.Take();
    }
    // 1000 is far above the kit's default health of 10. The blow goes through Health, so an
    // invulnerable or already dead soldier ignores it, and several tests rely on that.
    static void Kill(Bot* bot) { bot->HealthPublic()->TakeDamage(1000.0f); }
};

}  // namespace

// ===== targets =============================================================

TEST_F(HubTest, SetTargetRaisesTargetChoosedWhileTheOldTargetIsStillSet) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* f1 = kit.Soldier<FriendlyBot>("F1");
    auto* f2 = kit.Soldier<FriendlyBot>("F2");
    Wake();
    // The first target is set before the handler is added, so seen can only come from the second
    // choice. Listeners can therefore still read the target being left.
    e->SetTarget(f1);
    Bot* seen = nullptr;
    e->TargetChoosed.Add(this, [&] { seen = e->Target(); });
    e->SetTarget(f2);
    EXPECT_EQ(seen, f1);
    EXPECT_EQ(e->Target(), f2);
    EXPECT_TRUE(e->InBattle());
}

TEST_F(HubTest, AFallenTargetIsDroppedByEveryAttackerOnce) {
    auto* e1 = kit.Soldier<Enemy>("E1");
    auto* e2 = kit.Soldier<Enemy>("E2");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    e1->SetTarget(f);
    e2->SetTarget(f);
    kit.Take();
    Kill(f);
    // The log's handler was added when F was built, ahead of the attackers', so F.Shooted comes
    // first. The attackers then let go in the order they took aim, and PreDied follows only after
    // Shooted has reached them all.
    EXPECT_EQ(kit.Take(), "F.Shooted E1.TargetReseting E2.TargetReseting F.PreDied");
    EXPECT_EQ(e1->Target(), nullptr);
    EXPECT_EQ(e2->Target(), nullptr);
    EXPECT_FALSE(e1->InBattle());
    EXPECT_EQ(f->Shooted.Count(), 1u) << "only the log's own handler is left";
    EXPECT_EQ(f->Reloading.Count(), 1u);
}

// However a soldier leaves its target, the former target falling or leaving
// to reload later never touches the soldier's current target.
struct LeaveCase {
    const char* name;
    bool ownFallAndReuse;  ///< the soldier dies and is reused; else it is simply given a new target
    bool formerReloads;    ///< the former target leaves to reload; else it falls
};

class FormerTargetTest : public HubTest, public testing::WithParamInterface<LeaveCase> {};

// E aims at A, leaves it in one of two ways, then aims at B. If E had kept its subscription to A,
// A's later event would clear B, which E is by then fighting.
TEST_P(FormerTargetTest, NeverClearsTheCurrentTarget) {
    const LeaveCase& c = GetParam();
    auto* e = kit.Soldier<Enemy>("E");
    auto* a = kit.Soldier<FriendlyBot>("A");
    auto* b = kit.Soldier<FriendlyBot>("B");
    Wake();
    e->SetTarget(a);
    if (c.ownFallAndReuse) {
        Kill(e);
        // A pooled enemy is switched off after its death and brought back by ActivateBot. The same
        // object lives twice, so a subscription from its first life could leak into the second.
        e->GetGameObject()->SetActive(false);
        e->ActivateBot();
    }
    e->SetTarget(b);
    kit.Take();
    // FriendlyBot declares a Reloading event of its own that hides the one in Bot. The qualifier
    // picks the base event, whose handlers take a plain Bot pointer.
    if (c.formerReloads) a->Bot::Reloading.Raise(a);
    else Kill(a);
    EXPECT_EQ(e->Target(), b);
    // The log is searched instead of compared whole because the rest of it depends on the case: a
    // falling A logs its own Shooted and PreDied, a reloading one logs Reloading.
    EXPECT_EQ(kit.Take().find("E.TargetReseting"), std::string::npos);
    EXPECT_EQ(a->Shooted.Count(), 1u) << "nobody but the log listens to A";
    EXPECT_EQ(a->Bot::Reloading.Count(), 1u);
}

// The two flags give four combinations, and all four are listed.
INSTANTIATE_TEST_SUITE_P(Hub, FormerTargetTest,
                         testing::Values(LeaveCase{"RetargetedThenFormerFalls", false, false},
                                         LeaveCase{"RetargetedThenFormerReloads", false, true},
                                         LeaveCase{"ReusedAfterDeathThenFormerFalls", true, false},
                                         LeaveCase{"ReusedAfterDeathThenFormerReloads", true, true}),
                         [](const testing::TestParamInfo<LeaveCase>& p) { return std::string(p.param.name); });

// ===== magazine ============================================================

TEST_F(HubTest, MagazineOfThreeLastsThreeRoundsAndRefillsToItsSize) {
    auto* e = kit.Soldier<Enemy>("E", 10.0f, 3);
    Wake();
    Ammunition* ammo = e->Ammunition();
    ASSERT_NE(ammo, nullptr);
    // CheckAmmo is asked before each round is spent, so it must hold with 3, 2 and 1 rounds left
    // and fail at 0. The ASSERT stops at the first shot that goes wrong.
    for (int shot = 0; shot < 3; ++shot) {
        ASSERT_TRUE(ammo->CheckAmmo()) << "shot " << shot;
        ammo->SpendBullet();
    }
    EXPECT_FALSE(ammo->CheckAmmo());
    ammo->ReloadAmmo();
    EXPECT_TRUE(ammo->CheckAmmo());
    EXPECT_EQ(ammo->BulletCount(), 3);
}

// ===== enemy death =========================================================

TEST_F(HubTest, EnemyDiesAtOnceBodyOffTargetDroppedThenSlotReleased) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* other = kit.Soldier<Enemy>("Other");
    auto* f = kit.Soldier<FriendlyBot>("F");
    CharacterPosition* slot = kit.Slot("Slot");
    Wake();
    e->SetTargetPosition(slot);
    // A second enemy on the same slot separates giving up one place from emptying the slot: the
    // count goes from 2 to 1 and the slot stays employed.
    other->SetTargetPosition(slot);
    e->SetTarget(f);
    f->SetTarget(e);
    kit.Take();
    bool slotHeldAtDied = false;
    // The count is read inside the handler because after Kill returns it has already dropped to 1,
    // and the order could no longer be seen.
    e->Died.Add(this, [&](Enemy*) { slotHeldAtDied = slot->BotsOnPosition() == 2; });
    Kill(e);
    // F logs TargetReseting because it was aiming at E. E drops its own target as well, but
    // without raising its own TargetReseting.
    EXPECT_EQ(kit.Take(), "E.Shooted F.TargetReseting E.Died");
    EXPECT_TRUE(slotHeldAtDied) << "the slot is released after Died";
    EXPECT_FALSE(e->Collider()->Enabled());
    EXPECT_EQ(e->Target(), nullptr);
    EXPECT_EQ(slot->BotsOnPosition(), 1);
    EXPECT_TRUE(slot->Employed()) << "the other enemy still holds it";
    Kill(e);
    EXPECT_EQ(kit.Take(), "") << "dead once per life";
}

TEST_F(HubTest, EnemyWithoutASlotDiesWithoutCrashing) {
    auto* e = kit.Soldier<Enemy>("E");
    Wake();
    // DieNow is called directly, without damage, and still raises Shooted before Died as a kill
    // does. No slot was given, so releasing one has to cope with a null position.
    e->DieNow();
    EXPECT_EQ(kit.Take(), "E.Shooted E.Died");
}

// ===== friendly soldier ====================================================

TEST_F(HubTest, FriendlyFallsWoundedOnceAndKeepsItsSlot) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    CharacterPosition* slot = kit.Slot("Slot");
    Wake();
    f->SetTargetPosition(slot);
    // For a friendly soldier running out of health is only the first of two steps: it is dying,
    // can still be healed and so keeps its place. Died and the release of the slot wait for
    // DieNow.
    Kill(f);
    EXPECT_TRUE(f->IsDying());
    EXPECT_EQ(kit.Take(), "F.Shooted F.PreDied");
    EXPECT_TRUE(slot->Employed());
    Kill(f);
    EXPECT_EQ(kit.Take(), "") << "a wounded soldier hit again: nothing";
    EXPECT_EQ(f->HealthPublic()->LastHealth(), 0.0f);
}

TEST_F(HubTest, HealedSoldierIsNoLongerDyingAndALateDieNowLeavesItAlive) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    CharacterPosition* slot = kit.Slot("Slot");
    Wake();
    f->SetTargetPosition(slot);
    Kill(f);
    kit.Take();
    // Resetting the Health is all that healing takes: the soldier reacts to the reset by leaving
    // the dying state and raising Healed.
    f->HealthPublic()->ResetHealth();  // the medical kit, in the countdown's last frame
    EXPECT_FALSE(f->IsDying());
    EXPECT_EQ(kit.Take(), "F.Healed");
    // DieNow has to look at the present state and not trust its caller, since a countdown may end
    // after the soldier was healed. Without that check a healthy soldier would lose its slot.
    f->DieNow();  // the countdown's end, one frame late
    EXPECT_EQ(kit.Take(), "") << "no Died for a healed soldier";
    EXPECT_TRUE(slot->Employed());
    EXPECT_FALSE(f->HealthPublic()->IsDead());
}

// DieNow releases whatever the soldier holds; a soldier without a slot (or a
// reload queue) dies all the same.
struct DieCase {
    const char* name;
    int occupants;  ///< soldiers on the dying soldier's slot, 0 for no slot
    int left;       ///< occupants afterwards
    bool employed;  ///< the slot afterwards
};

class FriendlyDieNowTest : public HubTest, public testing::WithParamInterface<DieCase> {};

TEST_P(FriendlyDieNowTest, RaisesDiedAndReleasesTheSlot) {
    const DieCase& c = GetParam();
    auto* f = kit.Soldier<FriendlyBot>("F");
    CharacterPosition* slot = kit.Slot("Slot");
    Wake();
    if (c.occupants > 0) f->SetTargetPosition(slot);
    // SetTargetPosition already took one place, so the loop starts at 1. With 2 occupants it adds
    // one more and one is left after the death; with 0 or 1 it does not run.
    for (int i = 1; i < c.occupants; ++i) slot->TakePosition();
    // The wound comes first because DieNow finishes off a friendly soldier that is already dying.
    Kill(f);
    kit.Take();
    f->DieNow();
    EXPECT_EQ(kit.Take(), "F.Died");
    EXPECT_FALSE(f->IsDying());
    EXPECT_EQ(f->ReloadQueue(), nullptr);
    EXPECT_EQ(slot->BotsOnPosition(), c.left);
    EXPECT_EQ(slot->Employed(), c.employed);
    f->DieNow();
    EXPECT_EQ(kit.Take(), "") << "dead once";
}

INSTANTIATE_TEST_SUITE_P(Hub, FriendlyDieNowTest,
                         testing::Values(DieCase{"AloneOnItsSlot", 1, 0, false},
                                         DieCase{"SharingItsSlot", 2, 1, true},
                                         DieCase{"WithoutSlotOrQueue", 0, 0, false}),
                         [](const testing::TestParamInfo<DieCase>& p) { return std::string(p.param.name); });

TEST_F(HubTest, ActivateBotOnAnActiveFriendlyRaisesHealedBeforeTheStateMachineReset) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    // The soldier was never hurt, yet Healed is raised: activation resets the health whatever its
    // state. Listeners thus hear of the healing before the state machine starts over.
    f->ActivateBot();
    EXPECT_EQ(kit.Take(), "F.Healed F.StateMachineReseting");
}

TEST_F(HubTest, ANewlyTrainedSoldierIsInvulnerableUntilItReloads) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    // Null stands for a soldier without a reload queue, which Init accepts.
    f->Init(nullptr);
    f->ActivateBot();
    // The blow is dropped by Health itself, so the soldier does not even become wounded. The same
    // blow works once the protection is lifted.
    Kill(f);
    EXPECT_FALSE(f->HealthPublic()->IsDead());
    EXPECT_FALSE(f->IsDying());
    f->HealthPublic()->StopBeingInvulnerable();  // its first reload
    Kill(f);
    EXPECT_TRUE(f->IsDying());
}

TEST_F(HubTest, ItemsHandedToTheSoldiersStackReachTheReloadQueueAsItemCollected) {
    // Built by hand because the kit's soldiers carry no StackPresenter. It is on the object before
    // the FriendlyBot is added and before the scene wakes.
    platform::GameObject* go = kit.s.Object("F");
    kit.s.Add<Velmor::IdleGame::StackPresenter>(go, R"({"_capacity": 1})");
    go->AddComponent<FriendlyBot>();
    Wake();
    auto* f = go->GetComponent<FriendlyBot>();
    Bot* from = nullptr;
    f->ItemCollected.Add(this, [&](Bot* b) { from = b; });
    // The stack's event has no argument; the soldier passes it on with itself as the argument, so
    // a listener serving several soldiers can tell which one collected.
    f->StackPresenter()->ItemCollected.Raise();
    EXPECT_EQ(from, f);
}

// ===== destroyed soldiers ==================================================

// A friendly soldier is destroyed when it dies; the enemies it shot at and
// those that shot at it go on raising their events. Run under ASan this shows
// that nothing freed is reached.
TEST_F(HubTest, ADestroyedFriendlyIsNeverCalledAgain) {
    auto* e1 = kit.Soldier<Enemy>("E1");
    auto* e2 = kit.Soldier<Enemy>("E2");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    // The links run both ways: F listens to E1, and E2 listens to F. Destroying F must therefore
    // remove its handlers from E1 and leave E2 without a dangling target.
    f->SetTarget(e1);
    e2->SetTarget(f);
    kit.s.world.Destroy(f->GetGameObject());
    // The frame lets the destruction finish. From here on f is a dangling pointer and must not be
    // used.
    kit.s.Frames(1);
    kit.Take();
    Kill(e1);
    // Raised by hand, since a dead enemy does not reload. It covers the second event a soldier
    // subscribes to on its target, next to Shooted.
    e1->Bot::Reloading.Raise(e1);
    EXPECT_EQ(kit.Take(), "E1.Shooted E1.Died E1.Reloading");
    EXPECT_EQ(e1->Shooted.Count(), 1u) << "the destroyed soldier left E1's events";
    EXPECT_EQ(e2->Target(), nullptr) << "its attacker reads the destroyed target as none";
    Kill(e2);
    EXPECT_EQ(kit.Take(), "E2.Shooted E2.Died");
}

// ===== magazine runs out, reload queue =====================================

TEST_F(HubTest, AnEmptyMagazineTakesTheFriendlyOutOfTheFightInvulnerableFromTheFirstEvent) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    auto* e = kit.Soldier<Enemy>("E");
    Wake();
    f->SetTarget(e);
    e->SetTarget(f);
    kit.Take();
    bool invulnerableAtFirstEvent = false;
    // This listens to FriendlyBot's own Reloading, which the log below shows first, ahead of the
    // base event that makes E let go. Were the protection switched on after the raise, a handler
    // could still get the soldier hurt.
    f->Reloading.Add(this, [&](FriendlyBot*) { invulnerableAtFirstEvent = f->HealthPublic()->IsInvulnerable(); });
    ASSERT_NE(f->Weapon(), nullptr);
    // Raising the weapon's event stands in for firing the magazine empty.
    f->Weapon()->AmmoOuted.Raise();
    EXPECT_EQ(kit.Take(), "F.FriendlyReloading F.Reloading E.TargetReseting");
    EXPECT_TRUE(invulnerableAtFirstEvent);
    EXPECT_EQ(f->Target(), nullptr);
    EXPECT_EQ(e->Target(), nullptr);
    EXPECT_EQ(e->Shooted.Count(), 1u) << "the reloading soldier stopped listening to its former target";
    Kill(f);
    EXPECT_FALSE(f->IsDying()) << "invulnerable until it has reloaded";
}

class HubQueueTest : public HubTest {
protected:
    ReloadQueue* Queue(const std::string& name) { return kit.s.Object(name)->AddComponent<ReloadQueue>(); }
    Velmor::IdleGame::BotPlacement* line = nullptr;
    // Also wakes the scene, so soldiers and queues are created before this call. The line finds
    // its only spot by object name, which must match the "ref" in the JSON.
    void WakeWithLine() {
        kit.s.Object("Line Spot")->AddComponent<CharacterPosition>();
        line = kit.s.Add<Velmor::IdleGame::BotPlacement>(kit.s.Object("Line"), R"({"_positions": [{"ref": "Line Spot"}]})");
        Wake();
    }
};

TEST_F(HubQueueTest, SquadMovesReachTheSoldierUntilItDies) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    ReloadQueue* queue = Queue("Queue");
    WakeWithLine();
    f->Init(queue);
    queue->SetSquadPlacements(line);
    EXPECT_EQ(kit.Take(), "F.Offensiving");
    // Init left the soldier invulnerable, so without this line Kill would be dropped and DieNow
    // would have no dying soldier to finish.
    f->HealthPublic()->StopBeingInvulnerable();
    Kill(f);
    f->DieNow();
    kit.Take();
    EXPECT_EQ(f->ReloadQueue(), nullptr);
    queue->SetSquadPlacements(line);
    EXPECT_EQ(kit.Take(), "") << "a dead soldier left its queue";
}

TEST_F(HubQueueTest, ASecondInitMovesTheSoldierToTheOtherQueue) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    ReloadQueue* first = Queue("First");
    ReloadQueue* second = Queue("Second");
    WakeWithLine();
    f->Init(first);
    // The second Init has to drop the subscription to the first queue. If it only added another, a
    // move of the first squad would still send the soldier off.
    f->Init(second);
    first->SetSquadPlacements(line);
    EXPECT_EQ(kit.Take(), "");
    second->SetSquadPlacements(line);
    EXPECT_EQ(kit.Take(), "F.Offensiving");
    EXPECT_EQ(f->ReloadQueue(), second);
}

TEST_F(HubQueueTest, ADisabledSoldierHearsNoSquadMove) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    ReloadQueue* queue = Queue("Queue");
    WakeWithLine();
    f->Init(queue);
    // Switching the object off is enough to cut the soldier off from its queue; it need not die or
    // be given another one.
    f->GetGameObject()->SetActive(false);
    queue->SetSquadPlacements(line);
    EXPECT_EQ(kit.Take(), "");
}

TEST_F(HubTest, ASoldierSwitchedOffForgetsItsTargetAndStopsListeningToIt) {
    auto* e = kit.Soldier<Enemy>("E");
    auto* f = kit.Soldier<FriendlyBot>("F");
    Wake();
    e->SetTarget(f);
    e->GetGameObject()->SetActive(false);
    EXPECT_EQ(e->Target(), nullptr);
    EXPECT_EQ(f->Shooted.Count(), 1u) << "only the log listens";
    // Switching back on does not bring the old target back: F's fall below logs no
    // E.TargetReseting.
    e->GetGameObject()->SetActive(true);
    kit.Take();
    Kill(f);
    EXPECT_EQ(kit.Take(), "F.Shooted F.PreDied");
}
