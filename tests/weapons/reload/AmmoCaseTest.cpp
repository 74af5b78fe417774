// A soldier's ammo case runs down while shooting (and holds while paused);
// a reload place refills one after its refill time, one unit at a time.
#include <gtest/gtest.h>

#include "units/StateMachine.h"
#include "weapons/AmmoCase.h"
#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;

namespace {

// Two units, each with an AmmoCase and a StateMachine on the same object, share one reload place.
// StartReload is given the StateMachine, and the tests read the result from the AmmoCase at the
// same index.
class AmmoCaseTest : public testing::Test {
protected:
    AmmoCaseTest() {
        for (const char* name : {"First", "Second"}) {
            platform::GameObject* go = s.Object(name);
            cases.push_back(s.Add<AmmoCase>(go, R"({"_shootTime": 2})"));
            units.push_back(go->AddComponent<StateMachine>());
        }
        place = s.Add<ReloadPlace>(s.Object("ReloadPlace"), R"({"_reloadTime": 1})");
        s.Wake();
        // Subscribed only after Wake, and only to the first case, so emptied and filled say
        // nothing about the second.
        cases[0]->Completed.Add(this, [this] { ++emptied; });
        cases[0]->Filled.Add(this, [this] { ++filled; });
        place->Completed.Add(this, [this] { ++refills; });
    }

    WeaponsScene s;
    std::vector<AmmoCase*> cases;
    std::vector<StateMachine*> units;
    ReloadPlace* place = nullptr;
    int emptied = 0, filled = 0, refills = 0;
};

TEST_F(AmmoCaseTest, RunsDownWhileShootingAndHoldsWhilePaused) {
    AmmoCase& ammo = *cases[0];
    EXPECT_TRUE(ammo.IsEmpty()) << "empty when created";
    ammo.Fill();
    EXPECT_FALSE(ammo.IsEmpty());
    EXPECT_EQ(filled, 1);
    ammo.StartShoot();
    s.Seconds(1.0f);
    ammo.Pause();
    const float left = ammo.ShootTimer().TimeLeft();
    // Longer than the whole 2 s shoot time, so a timer still running would have emptied the case.
    s.Seconds(5.0f);
    EXPECT_EQ(ammo.ShootTimer().TimeLeft(), left) << "a paused case keeps its remaining time";
    EXPECT_FALSE(ammo.IsEmpty());
    ammo.Restume();
    s.Seconds(0.9f);
    EXPECT_FALSE(ammo.IsEmpty());
    // Shooting time now adds up to 1.0 + 0.9 + 0.2 = 2.1 s, just past the 2 s limit; the paused 5
    // s do not count.
    s.Seconds(0.2f);
    EXPECT_TRUE(ammo.IsEmpty());
    EXPECT_EQ(emptied, 1);
}

TEST_F(AmmoCaseTest, AReloadPlaceRefillsOneUnitAtATimeAndReportsItsProgress) {
    EXPECT_EQ(place->Progress(), 0.0f) << "no refill started yet";
    place->StartReload(units[0]);
    EXPECT_TRUE(place->IsBusy());
    // Progress is the share still to go: 1 at the start, about 0.5 halfway, 0 when idle.
    EXPECT_FLOAT_EQ(place->Progress(), 1.0f);
    place->StartReload(units[1]);  // ignored while busy
    s.Seconds(0.5f);
    EXPECT_NEAR(place->Progress(), 0.5f, 0.02f);
    s.Seconds(0.55f);
    EXPECT_FALSE(place->IsBusy());
    EXPECT_EQ(refills, 1);
    EXPECT_FALSE(cases[0]->IsEmpty()) << "the first unit's case was filled";
    EXPECT_TRUE(cases[1]->IsEmpty()) << "the second one was turned away";
    EXPECT_EQ(place->Progress(), 0.0f);

    // A new refill from the Completed handler itself starts cleanly.
    place->Completed.Add(this, [this] {
        // Relies on the fixture's handler counting first: the second refill makes refills 2, which
        // starts the other unit. The third makes it 3, so the chain ends, and 2.2 s covers both 1
        // s refills.
        if (refills == 2) place->StartReload(units[1]);
    });
    place->StartReload(units[0]);
    s.Seconds(2.2f);
    EXPECT_EQ(refills, 3);
    EXPECT_FALSE(cases[1]->IsEmpty());
}

}  // namespace
