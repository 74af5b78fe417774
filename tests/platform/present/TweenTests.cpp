/*
 * Checks the tween engine that a presentation installs in its world, from starting a tween to its
 * end value and callback. The fixture steps the world in fixed frames, which advances the tweens,
 * and the tests then read the target's transform, the callbacks and the number of active tweens.
 * The cases cover ending tweens early, by completing or killing them, and targets or owners
 * destroyed midway. Others cover delays, callbacks that call back into the engine, and the shape
 * of punches, jumps and rotations. A parameterised suite runs the different kinds of transform
 * tween through one common check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct TweenFixture : ::testing::Test {
    World world;
    Presentation presentation{world};
    Tweens& tweens = presentation.GetTweens();

    Transform* Make(const char* name) { return world.CreateObject(name)->GetTransform(); }
    void Run(float seconds) {
        // Stops within 1e-5 of the target time, so that rounding in the summed frames adds no
        // extra one: Run(0.3f) is 18 frames.
        for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) world.Step(kFrame);
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(TweenFixture, CompletingATargetJumpsItsTweensToTheEndAndFiresEveryCallbackInOrder) {
    Transform* item = Make("item");
    Transform* other = Make("other");
    std::vector<std::string> fired;
    tweens.LocalMove(item, {1, 2, 3}, 1.0f).OnComplete([&] { fired.push_back("move"); });
    tweens.LocalRotate(item, {0, 90, 0}, 1.0f).OnComplete([&] { fired.push_back("rotate"); });
    tweens.Scale(item, {2, 2, 2}, 1.0f).OnComplete([&] { fired.push_back("scale"); });
    tweens.LocalMove(other, {5, 0, 0}, 1.0f).OnComplete([&] { fired.push_back("other"); });
    // All four tweens last 1 s, so at 0.2 s none has finished by itself and the callbacks below
    // can only come from Complete().
    Run(0.2f);

    EXPECT_EQ(tweens.Complete(item), 3);

    EXPECT_EQ(fired, (std::vector<std::string>{"move", "rotate", "scale"}));
    ExpectNear(item->LocalPosition(), {1, 2, 3});
    ExpectNear(item->LocalEulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(item->LocalScale(), {2, 2, 2});
    EXPECT_FALSE(tweens.IsTweening(item));
    EXPECT_TRUE(tweens.IsTweening(other)) << "another target's tweens keep running";
    // Brings the time to 1.2 s, enough for the other target's tween to finish. It adds the fourth
    // entry; a repeat from the first three would make more.
    Run(1.0f);
    EXPECT_EQ(fired.size(), 4u) << "completed tweens never fire again";
}

TEST_F(TweenFixture, KillingATargetStopsItsTweensWhereTheyAreWithoutCallbacks) {
    Transform* item = Make("item");
    int callbacks = 0;
    tweens.LocalMove(item, {10, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    tweens.PunchScale(item, {1, 1, 1}, 1.0f).OnComplete([&] { ++callbacks; });
    Run(0.25f);
    const glm::vec3 midway = item->LocalPosition();
    // The item must have moved but not arrived, or the later comparison with this position would
    // prove nothing.
    ASSERT_GT(midway.x, 0.0f);

    EXPECT_EQ(tweens.Kill(item), 2);
    // Well past the 1 s both tweens would have needed, so a survivor would have moved the item or
    // called back.
    Run(1.5f);

    EXPECT_EQ(callbacks, 0);
    ExpectNear(item->LocalPosition(), midway);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, PunchScaleSwingsAndReturnsExactlyToTheStartScale) {
    Transform* item = Make("item");
    item->SetLocalScale({0.5f, 1.0f, 2.0f});
    bool done = false;
    // The punch is 1.1 times the start scale on each axis, which differs per axis so that mixed-up
    // components show.
    tweens.PunchScale(item, {0.55f, 1.1f, 2.2f}, 0.15f, 10, 1.0f).OnComplete([&] { done = true; });
    float largest = 0.0f;
    // Steps of 5 ms sample the swing finely: 0.15 s takes about 30 of them, and the bound of 40
    // ends the loop if the callback never comes.
    for (int i = 0; i < 40 && !done; ++i) {
        world.Step(0.005f);
        largest = std::max(largest, std::abs(item->LocalScale().y - 1.0f));
    }
    EXPECT_TRUE(done);
    EXPECT_GT(largest, 0.3f) << "the punch visibly swings";
    // Compared exactly, not within a tolerance: even a tiny remainder would add up over repeated
    // punches.
    EXPECT_EQ(item->LocalScale(), glm::vec3(0.5f, 1.0f, 2.0f));

    tweens.PunchScale(item, {1, 1, 1}, 1.0f);
    // Leaves the punch in mid-swing, so Complete() has something to undo.
    Run(0.1f);
    tweens.Complete(item);
    EXPECT_EQ(item->LocalScale(), glm::vec3(0.5f, 1.0f, 2.0f)) << "completing a punch also lands on the start";
}

TEST_F(TweenFixture, LocalRotationTakesTheShorterWayAcrossPlusMinus180) {
    Transform* item = Make("item");
    item->SetLocalEulerAngles({0, 170, 0});
    // The short way is 20 degrees, a third of a degree per frame; the long way would be 340.
    tweens.LocalRotate(item, {0, -170, 0}, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 60; ++i) {
        world.Step(kFrame);
        const float yaw = item->LocalEulerAngles().y;
        // The short way passes through ±180; the long way would pass 0.
        EXPECT_GT(std::abs(yaw), 169.9f) << "frame " << i << " yaw " << yaw;
    }
    // The same heading can be read as -170 or 190. The remainder folds both to 0: -170 + 170 is 0,
    // and 190 + 170 is 360.
    EXPECT_NEAR(std::remainder(item->LocalEulerAngles().y + 170.0f, 360.0f), 0.0f, 1e-2f);
}

TEST_F(TweenFixture, JumpRisesByItsPowerAndLandsExactlyOnTarget) {
    Transform* item = Make("item");
    item->SetLocalPosition({0, 0, 0});
    bool landed = false;
    tweens.LocalJump(item, {2, 0, 1}, 1.5f, 1, 0.5f).OnComplete([&] { landed = true; });
    float peak = 0.0f;
    // Half a second is 30 frames; the bound of 40 leaves room and still ends the loop if the jump
    // never lands.
    for (int i = 0; i < 40 && !landed; ++i) {
        world.Step(kFrame);
        peak = std::max(peak, item->LocalPosition().y);
    }
    EXPECT_TRUE(landed);
    // The height is sampled once per frame, so the highest sample may lie slightly off the true
    // top.
    EXPECT_NEAR(peak, 1.5f, 0.05f);
    EXPECT_EQ(item->LocalPosition(), glm::vec3(2, 0, 1));
}

TEST_F(TweenFixture, JumpWithSeveralHopsTouchesDownBetweenThem) {
    Transform* item = Make("item");
    // Three hops in 0.9 s take 0.3 s each. With linear ease the first one ends a third of the way
    // along, at x = 1, back on the ground.
    tweens.Jump(item, {3, 0, 0}, 1.0f, 3, 0.9f).SetEase(Ease::Linear);
    Run(0.3f);  // the end of the first hop
    EXPECT_NEAR(item->Position().y, 0.0f, 0.02f);
    EXPECT_NEAR(item->Position().x, 1.0f, 0.02f);
}

// Every transform tween reaches its end value after its duration, in world or local space.
struct EndCase {
    // Becomes part of the test's name through EndCaseName(), so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::function<Tween(Tweens&, Transform*)> start;
    // Picks the value to compare: a world position, a local one, a scale or the forward direction,
    // depending on the tween.
    std::function<glm::vec3(Transform*)> read;
    glm::vec3 expected;
};

std::string EndCaseName(const ::testing::TestParamInfo<EndCase>& c) { return c.param.name; }

// Joins the shared fixture with the parameter, so that each case gets a fresh world.
class TweenEndValues : public TweenFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEndValues, ReachTheirEndAfterTheDurationAndCallBack) {
    World& w = world;
    GameObject* parent = w.CreateObject("parent");
    // The offset parent keeps world and local space apart: the item stands at (10, 1, 0) in the
    // world. A Move that wrote local values would end at (11, 2, 3) instead of (1, 2, 3).
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    Transform* item = w.CreateObject("item", parent->GetTransform())->GetTransform();
    item->SetLocalPosition({0, 1, 0});
    bool done = false;
    GetParam().start(tweens, item).OnComplete([&] { done = true; });
    // Half of the 1 s that each case lasts, so the callback must still be outstanding. The next
    // run brings the total to 1.05 s.
    Run(0.5f);
    EXPECT_FALSE(done);
    Run(0.55f);
    EXPECT_TRUE(done);
    ExpectNear(GetParam().read(item), GetParam().expected, 1e-3f);
}

// Some expected values depend on the item's place in the world. MoveY changes only y and so keeps
// x = 10 from the parent. LookAt aims from (10, 1, 0) at (20, 1, 0), which is straight along +x.
// Every duration must be 1 s to fit the two runs of the test.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenEndValues,
    ::testing::Values(
        EndCase{"Move", [](Tweens& tw, Transform* x) { return tw.Move(x, {1, 2, 3}, 1.0f); },
                [](Transform* x) { return x->Position(); }, {1, 2, 3}},
        EndCase{"MoveY", [](Tweens& tw, Transform* x) { return tw.MoveY(x, 50, 1.0f); },
                [](Transform* x) { return x->Position(); }, {10, 50, 0}},
        EndCase{"LocalMove", [](Tweens& tw, Transform* x) { return tw.LocalMove(x, {1, 2, 3}, 1.0f); },
                [](Transform* x) { return x->LocalPosition(); }, {1, 2, 3}},
        EndCase{"Jump", [](Tweens& tw, Transform* x) { return tw.Jump(x, {4, 0, 4}, 2, 2, 1.0f); },
                [](Transform* x) { return x->Position(); }, {4, 0, 4}},
        EndCase{"Scale", [](Tweens& tw, Transform* x) { return tw.Scale(x, {0, 0, 0}, 1.0f); },
                [](Transform* x) { return x->LocalScale(); }, {0, 0, 0}},
        EndCase{"LookAt", [](Tweens& tw, Transform* x) { return tw.LookAt(x, {20, 1, 0}, 1.0f); },
                [](Transform* x) { return x->Forward(); }, {1, 0, 0}},
        EndCase{"Rotate", [](Tweens& tw, Transform* x) { return tw.Rotate(x, Transform::FromEuler({0, -90, 0}), 1.0f); },
                [](Transform* x) { return x->Forward(); }, {-1, 0, 0}}),
    EndCaseName);

TEST_F(TweenFixture, TweenOfADestroyedTargetIsDroppedWithoutTouchingItOrCallingBack) {
    GameObject* go = world.CreateObject("item");
    int callbacks = 0;
    tweens.LocalMove(go->GetTransform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    Run(0.1f);
    world.Destroy(go);
    // Runs past the tween's full duration, so a tween that had survived its target would have
    // called back by now.
    Run(1.5f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, DelayedTweenReadsItsStartValueWhenTheDelayHasPassed) {
    Transform* item = Make("item");
    Tween tw = tweens.LocalMove(item, {10, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_EQ(item->LocalPosition(), glm::vec3(0, 0, 0)) << "nothing moves during the delay";
    // Moved during the delay on purpose, to tell a late reading of the start value from an early
    // one.
    item->SetLocalPosition({4, 0, 0});
    Run(0.25f + 0.5f);
    EXPECT_TRUE(tw.IsActive());
    // After 1 s in total, 0.5 s of the tween have passed: 4 + (10 - 4) * 0.5 = 7. A start value
    // read at creation would give 5.
    EXPECT_NEAR(item->LocalPosition().x, 7.0f, 0.2f) << "half way from where it stood when the delay ended";
}

TEST_F(TweenFixture, CallbackThatStartsANewTweenOfTheSameTargetKeepsIt) {
    Transform* item = Make("item");
    // The new tween is added while Complete() is still working on the same target, so the
    // completed set must be fixed before callbacks run.
    tweens.LocalMove(item, {1, 0, 0}, 1.0f).OnComplete([&] { tweens.LocalMove(item, {2, 0, 0}, 1.0f); });
    tweens.Complete(item);
    EXPECT_TRUE(tweens.IsTweening(item)) << "the follow-up tween was not part of the completed set";
    Run(1.05f);
    ExpectNear(item->LocalPosition(), {2, 0, 0});
}

TEST_F(TweenFixture, CompleteFromInsideACallbackLeavesTheEngineConsistent) {
    Transform* a = Make("a");
    Transform* b = Make("b");
    int bDone = 0;
    tweens.LocalMove(b, {3, 0, 0}, 2.0f).OnComplete([&] { ++bDone; });
    // Fires during a world step, so Complete(b) re-enters the engine while it is updating. The
    // tween of b was started first and lasts 2 s, so within the 0.2 s run only this call can
    // finish it.
    tweens.LocalMove(a, {1, 0, 0}, 0.1f).OnComplete([&] { tweens.Complete(b); });
    Run(0.2f);
    // Exactly one: the nested call must fire the callback, and the interrupted update must not
    // fire it again.
    EXPECT_EQ(bDone, 1);
    ExpectNear(b->LocalPosition(), {3, 0, 0});
    EXPECT_EQ(tweens.ActiveCount(), 0);
    tweens.LocalMove(a, {0, 0, 0}, 0.1f);  // slots are reused cleanly
    Run(0.2f);
    ExpectNear(a->LocalPosition(), {0, 0, 0});
}

TEST_F(TweenFixture, ValueTweenWritesThroughItsSetterAndStopsWhenItsOwnerIsGone) {
    float alpha = 0.0f;
    GameObject* owner = world.CreateObject("group");
    // The address of the float serves as the key for Kill(), while the owner's handle ties the
    // tween to the life of an object. The value itself is read and written through the two
    // functions.
    tweens.Value(&alpha, [&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 1.0f, owner->GetHandle())
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(alpha, 0.5f, 0.02f);
    // Ends the first tween by its key before another one starts on the same float, so the two
    // never write it together.
    tweens.Kill(&alpha);
    tweens.Value(&alpha, [&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 1.0f, owner->GetHandle());
    world.Destroy(owner);
    const float before = alpha;
    Run(0.5f);
    EXPECT_NEAR(alpha, before, 0.05f) << "at most the frame of the destroy wrote";
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST(Eases, StartAtZeroAndEndAtOne) {
    // Walks the enum by number, so it relies on OutBack being the last ease and on values without
    // gaps. An ease added after it would go untested.
    for (int e = 0; e <= static_cast<int>(Ease::OutBack); ++e) {
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << e;
    }
    // One inner point tells the curve from others with the same ends: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
}

TEST(TweenService, IsMissingUntilAPresentationIsInstalledAndGoneAfter) {
    World world;
    // Of() throws when the service is missing, whereas Get() below returns null.
    EXPECT_THROW(Tweens::Of(world), InvalidOperationError);
    {
        Presentation p(world);
        // The same object, not a copy, so tweens started through the world are the ones the
        // presentation updates.
        EXPECT_EQ(&Tweens::Of(world), &p.GetTweens());
    }
    EXPECT_EQ(world.Get<Tweens>(), nullptr);
}
