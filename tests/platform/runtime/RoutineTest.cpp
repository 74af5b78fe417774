/*
 * Checks when a component's coroutine routines run, resume and end, and when its delayed calls
 * fire. Waiter offers routines that append to its log around their waits, and the tests drive them
 * with World::Step and read the log afterwards. StartRoutine runs a body at once up to its first
 * wait; later parts run inside Step. World::Routines().Count() shows whether an ended routine has
 * also left the world's bookkeeping.
 */
#include <gtest/gtest.h>

#include "platform/runtime/World.h"

using namespace platform;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class Waiter : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine Frames() {
        log.push_back("f0");
        co_await NextFrame{};
        log.push_back("f1");
        co_await NextFrame{};
        log.push_back("f2");
    }
    Routine Seconds(float s) {
        co_await WaitSeconds{s};
        log.push_back("seconds@" + std::to_string(GetTime().frameCount));
    }
    Routine Physics() {
        co_await NextPhysicsStep{};
        log.push_back("step@" + std::to_string(GetTime().physicsSteps));
    }
    Routine Until() {
        // The lambda captures this, so each poll reads the current flag rather than its value at
        // the start.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("until");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame{};
        log.push_back("inner-end");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer-after");
    }
    Routine Forever() {
        while (true) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

struct RoutineFixture : ::testing::Test {
    // Members are initialised in the order declared, so the world must come before the object and
    // the object before its component.
    World world;
    GameObject* go = world.CreateObject("W");
    Waiter* w = go->AddComponent<Waiter>();
};
}  // namespace

TEST_F(RoutineFixture, RunsAtOnceToItsFirstWaitThenOneStepPerFrame) {
    w->StartRoutine(w->Frames());
    EXPECT_EQ(w->log, std::vector<std::string>{"f0"});
    world.Step(kFrame);
    EXPECT_EQ(w->log.back(), "f1");
    world.Step(kFrame);
    EXPECT_EQ(w->log.back(), "f2");
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, SecondsWaitEndsAfterThatMuchGameTime) {
    world.Step(kFrame);  // frame 1, t = 1/60
    w->StartRoutine(w->Seconds(0.5f));
    // 0.5 s is 30 frames of 1/60 s, so a wait begun in frame 1 ends in frame 31.
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    EXPECT_EQ(w->log, std::vector<std::string>{"seconds@31"});
}

TEST_F(RoutineFixture, ZeroSecondsStillWaitsForTheNextFrame) {
    w->StartRoutine(w->Seconds(0.0f));
    EXPECT_TRUE(w->log.empty());
    world.Step(kFrame);
    EXPECT_EQ(w->log.size(), 1u);
}

TEST_F(RoutineFixture, PhysicsWaitResumesAfterTheNextStep) {
    w->StartRoutine(w->Physics());
    world.Step(0.02f);
    EXPECT_EQ(w->log, std::vector<std::string>{"step@1"});
}

TEST_F(RoutineFixture, ConditionWaitPollsEachFrame) {
    w->StartRoutine(w->Until());
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_TRUE(w->log.empty());
    w->flag = true;
    world.Step(kFrame);
    EXPECT_EQ(w->log, std::vector<std::string>{"until"});
}

TEST_F(RoutineFixture, NestedRoutineResumesItsParentWhenItEnds) {
    w->StartRoutine(w->Outer());
    EXPECT_EQ(w->log, std::vector<std::string>{"inner-start"});
    world.Step(kFrame);
    // Outer goes on in the same frame in which Inner ends, with no frame lost between them.
    EXPECT_EQ(w->log, (std::vector<std::string>{"inner-start", "inner-end", "outer-after"}));
}

TEST_F(RoutineFixture, StopEndsItAndDeactivationEndsAllOfTheObject) {
    RoutineHandle h = w->StartRoutine(w->Forever());
    world.Step(kFrame);
    w->StopRoutine(h);
    EXPECT_FALSE(h);
    world.Step(kFrame);
    // One tick came from StartRoutine and one from the first Step; the stopped routine adds no
    // third.
    EXPECT_EQ(w->log.size(), 2u);

    w->StartRoutine(w->Forever());
    w->StartRoutine(w->Outer());
    go->SetActive(false);
    // Taken after both routines logged their first entries, which makes it four; reactivation must
    // not resume either.
    const auto before = w->log.size();
    go->SetActive(true);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(w->log.size(), before);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, DisablingTheComponentKeepsItsRoutinesRunning) {
    w->StartRoutine(w->Forever());
    w->SetEnabled(false);
    world.Step(kFrame);
    // A tick at the start and one in the frame: unlike deactivating the object, disabling the
    // component ends nothing.
    EXPECT_EQ(w->log.size(), 2u);
}

TEST_F(RoutineFixture, DestroyingTheObjectEndsItsRoutines) {
    w->StartRoutine(w->Forever());
    world.Destroy(go);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, AnErrorInARoutineEndsOnlyThatRoutine) {
    w->StartRoutine(w->Throws());
    w->StartRoutine(w->Forever());
    // The exception is thrown inside this Step, which still returns normally and leaves Forever
    // waiting.
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(world.Routines().Count(), 1u);
}

namespace {
class Delayed : public Component {
public:
    int calls = 0;
    void Fire() { ++calls; }
};
}  // namespace

TEST(DelayedCall, FiresOnceAfterItsDelayAndCanBeCancelled) {
    World world;
    auto* d = world.CreateObject("D")->AddComponent<Delayed>();
    d->Invoke<&Delayed::Fire>(0.1f);
    EXPECT_TRUE(d->IsInvoking<&Delayed::Fire>());
    // Five frames are about 0.083 s, short of 0.1 s; the sixth reaches it.
    for (int i = 0; i < 5; ++i) world.Step(kFrame);
    EXPECT_EQ(d->calls, 0);
    world.Step(kFrame);
    EXPECT_EQ(d->calls, 1);
    EXPECT_FALSE(d->IsInvoking<&Delayed::Fire>());

    d->Invoke<&Delayed::Fire>(0.1f);
    d->Invoke<&Delayed::Fire>(0.2f);
    // One cancel drops both pending calls; the 20 frames that follow, about 0.33 s, outlast both
    // delays.
    d->CancelInvoke<&Delayed::Fire>();
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(d->calls, 1);
}
