/*
 * Steps a World frame by frame and checks what an Animator does with its controller: the current
 * state, the offsets it puts on a child transform and the clip events it fires. MakeController
 * builds the shared controller, and the fixtures pass the animator its address, so a controller
 * has to outlive the world that holds the animator. Parameters are set first and show their effect
 * after a later step, while Play and switching the object off change the pose at once. The last
 * suite damages one controller field per case and expects a DataError.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/present/Animator.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

AnimatorStateData State(std::string name, float length, bool loop) {
    AnimatorStateData s;
    s.name = std::move(name);
    s.clip.length = length;
    s.clip.loop = loop;
    return s;
}

AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

// A factory-and-soldier controller: Idle, Walk (bobs "Body"), Produce (one
// shot with an event at 0.6 s, back to Idle at its end), Shoot (float driven).
AnimatorController MakeController() {
    AnimatorController c;
    // Keep the order of parameters, states and transitions: the broken cases pick them by index,
    // such as states[1] for Walk and transitions[0] for Any to Walk. Append new entries at the
    // end.
    c.parameters = {{"Walk", "Bool"}, {"Spawn", "Trigger"}, {"Aim", "Float"}};
    c.states.push_back(State("Idle", 1.0f, true));
    AnimatorStateData walk = State("Walk", 0.5f, true);
    // With an amplitude of 0.1, a body resting at height 1 swings between 0.9 and 1.1. The track
    // has to be added before the push_back below, which stores a copy.
    walk.clip.poses.push_back(PoseTrack{"Body", "Bob", {0, 1, 0}, 0.1f, 2.0f});
    c.states.push_back(walk);
    AnimatorStateData produce = State("Produce", 1.0f, false);
    produce.clip.events.push_back({0.6f, "OnCreated"});
    c.states.push_back(produce);
    AnimatorStateData shoot = State("Shoot", 0.25f, true);
    shoot.clip.events.push_back({0.0f, "OnShot"});
    c.states.push_back(shoot);
    c.defaultState = "Idle";
    c.transitions.push_back(Transition("Any", "Walk", {{"Walk", "If"}}));
    c.transitions.push_back(Transition("Walk", "Idle", {{"Walk", "IfNot"}}));
    c.transitions.push_back(Transition("Idle", "Produce", {{"Spawn", "If"}}));
    // No conditions here: the exit time alone ends the state, and 1.0 matches the clip length of
    // 1.0, so Idle follows once the shot has played through.
    AnimatorTransition back = Transition("Produce", "Idle", {});
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    c.transitions.push_back(back);
    c.transitions.push_back(Transition("Idle", "Shoot", {{"Aim", "Greater", 0.5f}}));
    c.transitions.push_back(Transition("Shoot", "Idle", {{"Aim", "Less", 0.5f}}));
    return c;
}

struct AnimatorFixture : ::testing::Test {
    // First, so it outlives the world (whose teardown switches the animator
    // off, which reads it), as a scene's assets do.
    AnimatorController controller = MakeController();
    World world;
    Presentation presentation{world};
    GameObject* model = world.CreateObject("Model");
    Transform* body = world.CreateObject("Body", model->GetTransform())->GetTransform();
    // Added without a controller; SetUp assigns it later, which lets a derived fixture extend the
    // controller first.
    Animator* animator = model->AddComponent<Animator>();
    std::vector<std::string> events;

    void SetUp() override {
        animator->SetController(&controller);
        animator->AddEventHandler("OnCreated", animator, [this] { events.push_back("OnCreated"); });
        animator->AddEventHandler("OnShot", animator, [this] { events.push_back("OnShot"); });
    }
    void Run(float seconds) {
        // Rounds up to whole frames: 0.5 s gives 30 steps, 0.32 s gives 20. The small slack keeps
        // rounding in the summed t from adding one more step when seconds is an exact multiple of
        // a frame.
        for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) world.Step(kFrame);
    }
};

}  // namespace

TEST_F(AnimatorFixture, BoolParameterMovesBetweenStatesBothWays) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetBool("Walk", true);
    world.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Walk");
    // The Any transition's condition holds during this whole run. Restarting Walk on each frame
    // would keep StateTime near zero, and the check for more than 0.4 would fail.
    Run(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Walk") << "an Any transition does not restart its own state";
    EXPECT_GT(animator->StateTime(), 0.4f);
    animator->SetBool("Walk", false);
    world.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, TriggerPlaysTheOneShotWhoseEventFiresOnceAtItsTimeThenReturnsToIdle) {
    animator->SetTrigger("Spawn");
    world.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), "Produce");
    EXPECT_FALSE(animator->GetBool("Spawn")) << "the transition consumed its trigger";
    // 33 frames end short of the event at 0.6 s; the six that follow pass it. The last 30 carry
    // the clip beyond its end at 1.0 s, and the count must still be one.
    Run(0.55f);
    EXPECT_TRUE(events.empty());
    Run(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"OnCreated"});
    Run(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AnimatorFixture, PlaybackSpeedScalesClipTimeAndEventMoments) {
    animator->SetSpeed(2.0f);
    animator->SetTrigger("Spawn");
    world.Step(kFrame);
    // 20 frames at double speed advance the clip by about 0.67 s, past the event at 0.6. At normal
    // speed they would reach only 0.33 s and nothing would fire.
    Run(0.32f);  // 0.6 s of clip time at double speed
    EXPECT_EQ(events, std::vector<std::string>{"OnCreated"});
    animator->SetSpeed(0.0f);
    const float frozen = animator->StateTime();
    Run(1.0f);
    EXPECT_EQ(animator->StateTime(), frozen);
}

TEST_F(AnimatorFixture, LoopingClipRepeatsItsEventsEveryLoopIncludingTimeZero) {
    animator->SetFloat("Aim", 1.0f);
    world.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), "Shoot");
    // The next repeat would come at 0.75, so a frame more or less at the end does not change the
    // count.
    Run(0.6f);  // events at 0, 0.25, 0.5 of the clip
    EXPECT_EQ(events.size(), 3u);
    animator->SetFloat("Aim", 0.0f);
    world.Step(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorFixture, WalkBobsTheChildAroundWhereverElseItIsPlacedAndLeavesItThereAfter) {
    body->SetLocalPosition({0, 1, 0});
    animator->SetBool("Walk", true);
    float lowest = 10.0f, highest = -10.0f;
    // 30 frames cover the 0.5 s clip once, enough to meet both extremes of the bob.
    for (int i = 0; i < 30; ++i) {
        world.Step(kFrame);
        lowest = std::min(lowest, body->LocalPosition().y);
        highest = std::max(highest, body->LocalPosition().y);
    }
    EXPECT_NEAR(highest, 1.1f, 0.01f);
    EXPECT_NEAR(lowest, 0.9f, 0.01f);
    // The position read back still contains the current bob offset. The animator therefore has to
    // subtract just its own share on leaving Walk: y returns to 1 while the foreign shift of 5 in
    // x stays.
    body->SetLocalPosition(body->LocalPosition() + glm::vec3(5, 0, 0));  // moved by someone else
    animator->SetBool("Walk", false);
    world.Step(kFrame);
    EXPECT_NEAR(body->LocalPosition().x, 5.0f, 1e-5f);
    EXPECT_NEAR(body->LocalPosition().y, 1.0f, 1e-5f) << "the bob offset is taken off again";
}

TEST_F(AnimatorFixture, UnknownParameterIsIgnoredAndAHandlerOfADestroyedOwnerIsSkipped) {
    animator->SetBool("Run", true);  // a designer typo: warns, does not throw
    EXPECT_FALSE(animator->HasParameter("Run"));
    GameObject* factory = world.CreateObject("Factory");
    // Serves only as the handler's owner, so it needs no controller. Destroying the factory takes
    // it away while the handler is still registered with the other animator.
    auto* receiver = factory->AddComponent<Animator>();
    int calls = 0;
    animator->AddEventHandler("OnCreated", receiver, [&] { ++calls; });
    world.Destroy(factory);
    // Destroy takes effect at the end of a frame, so this step completes it before the trigger is
    // set.
    world.Step(kFrame);
    animator->SetTrigger("Spawn");
    Run(0.8f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AnimatorFixture, AnErrorInAnEventHandlerIsContainedAndTheClipGoesOn) {
    // Joins the OnCreated handler from SetUp instead of replacing it. One recorded event shows
    // that the first handler still ran, and 1.2 s is long enough for the clip to end and return to
    // Idle.
    animator->AddEventHandler("OnCreated", animator, [] { throw InvalidOperationError("boom"); });
    animator->SetTrigger("Spawn");
    Run(1.2f);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// A soldier-like pair of states: "Aim" raises the weapon (a constant lean
// and shift), and the transitions between them cross-fade over 0.2 s.
struct CrossFadeFixture : AnimatorFixture {
    // Extends the controller before the base SetUp hands it to the animator, since SetController
    // is where a controller gets checked. The state "Aim" is unrelated to the float parameter
    // "Aim"; the new transitions listen to the bool "Aiming".
    void SetUp() override {
        AnimatorStateData aim = State("Aim", 1.0f, true);
        aim.clip.poses.push_back(PoseTrack{"Body", "Lean", {1, 0, 0}, -90.0f, 1.0f});
        aim.clip.poses.push_back(PoseTrack{"Body", "Shift", {0, 1, 0}, 0.5f, 1.0f});
        controller.states.push_back(aim);
        controller.parameters.push_back({"Aiming", "Bool"});
        AnimatorTransition up = Transition("Idle", "Aim", {{"Aiming", "If"}});
        up.duration = 0.2f;
        AnimatorTransition down = Transition("Aim", "Idle", {{"Aiming", "IfNot"}});
        down.duration = 0.2f;
        controller.transitions.insert(controller.transitions.begin(), {up, down});
        AnimatorFixture::SetUp();
    }
    // glm::pitch gives the rotation about x in radians, the axis the Lean track turns around.
    float Pitch() const { return glm::degrees(glm::pitch(body->LocalRotation())); }
};

TEST_F(CrossFadeFixture, ATransitionWithADurationBlendsThePosesBothWaysAndACutDoesNot) {
    animator->SetBool("Aiming", true);
    world.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), "Aim");
    // Half of the 0.2 s fade, so half of each offset is due: 0.25 of the 0.5 shift and -45 of the
    // -90 degree lean. The next 0.15 s run past the end of the fade, where the full pose must
    // stand.
    Run(0.1f);
    EXPECT_NEAR(body->LocalPosition().y, 0.25f, 0.03f) << "half way through the fade";
    EXPECT_NEAR(Pitch(), -45.0f, 5.0f);
    Run(0.15f);
    EXPECT_NEAR(body->LocalPosition().y, 0.5f, 1e-4f);
    EXPECT_NEAR(Pitch(), -90.0f, 0.5f);
    animator->SetBool("Aiming", false);
    world.Step(kFrame);
    Run(0.1f);
    EXPECT_NEAR(body->LocalPosition().y, 0.25f, 0.03f) << "fading back from where the pose stood";
    Run(0.15f);
    EXPECT_NEAR(body->LocalPosition().y, 0.0f, 1e-4f);
    EXPECT_NEAR(Pitch(), 0.0f, 0.5f);
    // No step follows before the check, so Play itself has to apply the full pose.
    animator->Play("Aim");  // no transition: a cut
    EXPECT_NEAR(body->LocalPosition().y, 0.5f, 1e-4f);
}

TEST_F(CrossFadeFixture, SwitchedOffItTakesItsOffsetsOffAndStartsOverFromTheDefaultState) {
    body->SetLocalPosition({2, 0, 0});
    animator->SetBool("Aiming", true);
    Run(0.5f);
    ASSERT_NEAR(body->LocalPosition().y, 0.5f, 1e-4f);
    // Again no step before the checks: switching off must remove the 0.5 shift and the lean
    // immediately, leaving the x of 2 that was set from outside.
    model->SetActive(false);
    EXPECT_NEAR(body->LocalPosition().y, 0.0f, 1e-5f) << "the rest pose, at once";
    EXPECT_NEAR(Pitch(), 0.0f, 1e-3f);
    EXPECT_NEAR(body->LocalPosition().x, 2.0f, 1e-5f) << "what others placed stays";
    body->SetLocalPosition({0, 0, 0});  // a pool resets its object while it is off
    model->SetActive(true);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Aiming"));
    // Aiming was cleared along with the state, so Idle lasts through the run. Subtracting the old
    // shift a second time would leave y at -0.5.
    Run(0.5f);
    EXPECT_NEAR(body->LocalPosition().y, 0.0f, 1e-5f) << "no stale offset taken off a reset transform";
}

// Broken controllers are refused with a message naming what is wrong.
struct BrokenCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list cannot capture anything. Each gets
    // a fresh, valid controller and spoils one field of it.
    void (*breakIt)(AnimatorController&);
    const char* mentions;
};

class BrokenController : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenController, IsRefusedWithAMessageNamingTheFaultAndTheAnimatorKeepsItsController) {
    // Made before the world, so they outlive the animator, as a scene's assets do.
    AnimatorController good = MakeController();
    AnimatorController bad = MakeController();
    GetParam().breakIt(bad);
    World world;
    GameObject* go = world.CreateObject("Model");
    // Walk's pose track targets "Body". Without this child the good controller would be refused
    // too, as in the MissingPoseTarget case.
    world.CreateObject("Body", go->GetTransform());
    auto* animator = go->AddComponent<Animator>();
    animator->SetController(&good);
    try {
        animator->SetController(&bad);
        FAIL() << "accepted";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().mentions), std::string::npos) << e.what();
    }
    EXPECT_EQ(animator->Controller(), &good) << "the refused controller is not kept";
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetBool("Walk", true);
    // This world has no Presentation, so the test advances the animator directly instead of
    // stepping the world.
    animator->Advance(kFrame);
    EXPECT_EQ(animator->CurrentStateName(), "Walk") << "the earlier controller still plays";
}

// The quoted texts are the offending names as the message must show them; a negative duration has
// no such name, so the word itself is searched for. Case names become part of the test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenController,
    ::testing::Values(
        BrokenCase{"UnknownTargetState", [](AnimatorController& c) { c.transitions[0].to = "Run"; }, "'Run'"},
        BrokenCase{"UnknownParameter", [](AnimatorController& c) { c.transitions[0].conditions[0].parameter = "Go"; }, "'Go'"},
        BrokenCase{"UnknownParameterType", [](AnimatorController& c) { c.parameters[0].type = "Int"; }, "'Int'"},
        BrokenCase{"ModeThatDoesNotFit", [](AnimatorController& c) { c.transitions[0].conditions[0].mode = "Greater"; }, "'Walk'"},
        BrokenCase{"MissingPoseTarget", [](AnimatorController& c) { c.states[1].clip.poses[0].target = "Legs"; }, "'Legs'"},
        BrokenCase{"UnknownPoseKind", [](AnimatorController& c) { c.states[1].clip.poses[0].kind = "Spin"; }, "'Spin'"},
        BrokenCase{"ZeroClipLength", [](AnimatorController& c) { c.states[2].clip.length = 0; }, "'Produce'"},
        BrokenCase{"MissingDefaultState", [](AnimatorController& c) { c.defaultState = "Sleep"; }, "'Sleep'"},
        BrokenCase{"NegativeDuration", [](AnimatorController& c) { c.transitions[1].duration = -1; }, "duration"}),
    [](const ::testing::TestParamInfo<BrokenCase>& c) { return std::string(c.param.name); });
