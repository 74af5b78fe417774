// A soldier's walk: Started on every Move, Completed once on exact arrival,
// never for a place it cannot reach; Warp only teleports.
#include <gtest/gtest.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"
#include "units/BotMovement.h"

using platform::GameObject;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Counts {
    int started = 0, completed = 0, warped = 0;
};

// Ground 30 x 30 with a wall in the middle, and soldiers that count their events.
class BotMovementTest : public testing::Test {
protected:
    platform::World world;
    // Declared after world because it is built from it: members are created in this order and
    // destroyed in reverse, so the world outlives it.
    platform::Navigation nav{world};

    // The wall covers x from -1 to 1 and z from -5 to 5, which leaves a way round at both ends.
    // Bake comes last because the ground and the wall must exist when the mesh is made.
    void SetUp() override {
        world.CreateObject("Ground")->AddComponent<platform::NavMeshSurface>()->size = {30, 0, 30};
        auto* wall = world.CreateObject("Wall");
        wall->GetTransform()->SetPosition({0, 1, 0});
        wall->AddComponent<platform::NavMeshObstacle>()->size = {2, 2, 10};
        nav.Bake();
    }

    // The handlers hold counts by reference, so it must live for as long as the soldier can raise
    // events. Its address also serves as the owner key of the subscriptions.
    BotMovement* Soldier(const glm::vec3& at, Counts& counts) {
        GameObject* go = world.CreateObject("Soldier");
        go->GetTransform()->SetPosition(at);
        go->AddComponent<platform::NavMeshAgent>()->speed = 5.0f;
        auto* m = go->AddComponent<BotMovement>();
        m->Started.Add(&counts, [&counts] { ++counts.started; });
        m->Completed.Add(&counts, [&counts] { ++counts.completed; });
        m->Warped.Add(&counts, [&counts] { ++counts.warped; });
        return m;
    }

    /// Steps until `done` or `seconds`; true when done held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        // The condition is tested after a step, never before the first one, so even a condition
        // that already holds costs one frame. Time is simulated, not real.
        for (float t = 0; t < seconds; t += kFrame) {
            world.Step(kFrame);
            if (done()) return true;
        }
        return false;
    }
    void StepFor(float seconds) {
        StepUntil([] { return false; }, seconds);
    }
};
}  // namespace

TEST_F(BotMovementTest, IsIdleAndDisabledFromCreation) {
    Counts c;
    BotMovement* m = Soldier({-5, 0, 0}, c);
    EXPECT_FALSE(m->Enabled());
    EXPECT_FALSE(m->IsMoving());
    StepFor(0.2f);
    EXPECT_EQ(c.completed, 0) << "an idle soldier has nothing to complete";
}

TEST_F(BotMovementTest, ArrivesExactlyAroundTheWallCompletesOnceAndSwitchesItselfOff) {
    Counts c;
    BotMovement* m = Soldier({-8, 0, 0}, c);
    // The uneven coordinates show that the walk ends on the requested point itself, not on a
    // nearby corner of the mesh. Round the wall's end the way is at least 18.5 units, nearly 4
    // seconds at speed 5, so the limit of 15 leaves ample room.
    const glm::vec3 goal{8.123f, 0, 1.456f};
    m->Move(goal);
    EXPECT_EQ(c.started, 1);
    EXPECT_TRUE(m->Enabled());
    EXPECT_TRUE(m->IsMoving());
    ASSERT_TRUE(StepUntil([&] { return c.completed > 0; }, 15.0f));
    EXPECT_EQ(m->GetTransform()->Position(), goal);
    EXPECT_FALSE(m->IsMoving());
    EXPECT_FALSE(m->Enabled());
    // A further second would reveal a Completed raised again on each frame after arrival.
    StepFor(1.0f);
    EXPECT_EQ(c.completed, 1);
    EXPECT_EQ(c.started, 1);
}

TEST_F(BotMovementTest, MoveDuringAWalkRetargetsAndStartsAgain) {
    Counts c;
    BotMovement* m = Soldier({-8, 0, -8}, c);
    m->Move({-8, 0, 8});
    // Half a second at speed 5 covers at most 2.5 of the 16 units, so the soldier is surely still
    // on its way when it is sent elsewhere.
    StepFor(0.5f);
    ASSERT_EQ(c.completed, 0);
    const glm::vec3 second{-12, 0, -8};
    m->Move(second);
    EXPECT_EQ(c.started, 2);
    ASSERT_TRUE(StepUntil([&] { return c.completed > 0; }, 10.0f));
    EXPECT_EQ(m->GetTransform()->Position(), second) << "the first goal was given up";
    StepFor(0.5f);
    EXPECT_EQ(c.completed, 1);
}

TEST_F(BotMovementTest, UnreachableDestinationStartsButNeverCompletes) {
    Counts c;
    BotMovement* m = Soldier({-8, 0, 0}, c);
    m->Move({0, 0, 0});  // inside the wall
    // At speed 5 this is time for up to 40 units, far more than the 7 to the wall. Whoever waits
    // for Completed after such a Move will wait without end, so a caller needs its own way out.
    StepFor(8.0f);
    EXPECT_EQ(c.started, 1);
    EXPECT_EQ(c.completed, 0);
    EXPECT_TRUE(m->IsMoving()) << "it keeps walking forever";
    EXPECT_TRUE(m->Enabled());
}

TEST_F(BotMovementTest, WarpTeleportsAndLeavesTheWalkStateAlone) {
    struct Case {
        bool walking;
    };
    // A new soldier and new counts are made for each case, so the idle run cannot affect the
    // walking one.
    for (const Case k : {Case{false}, Case{true}}) {
        Counts c;
        BotMovement* m = Soldier({-8, 0, -8}, c);
        if (k.walking) m->Move({-8, 0, 8});
        world.Step(kFrame);
        // Taken just before the warp, so the checks below compare the state with itself and hold
        // for both the idle and the walking soldier.
        const bool enabled = m->Enabled(), moving = m->IsMoving();
        m->Warp({-10, 0, 5});
        EXPECT_EQ(m->GetTransform()->Position(), glm::vec3(-10, 0, 5)) << "walking " << k.walking;
        EXPECT_EQ(c.warped, 1);
        EXPECT_EQ(m->Enabled(), enabled);
        EXPECT_EQ(m->IsMoving(), moving);
        EXPECT_EQ(c.completed, 0) << "a warp is no arrival";
    }
}

TEST_F(BotMovementTest, TwoSoldiersSentToOnePointBothArrive) {
    Counts a, b;
    // The starts mirror each other about z = 0, so the shorter way leads one soldier round each
    // end of the wall and they meet only at the slot.
    BotMovement* first = Soldier({-8, 0, -3}, a);
    BotMovement* second = Soldier({-8, 0, 3}, b);
    const glm::vec3 slot{8, 0, 0};
    first->Move(slot);
    second->Move(slot);
    ASSERT_TRUE(StepUntil([&] { return a.completed > 0 && b.completed > 0; }, 15.0f));
    // Checked only after both have completed: the one that arrived first must not have been moved
    // by the second coming to the same point.
    EXPECT_EQ(first->GetTransform()->Position(), slot);
    EXPECT_EQ(second->GetTransform()->Position(), slot) << "agents do not push each other aside";
}
