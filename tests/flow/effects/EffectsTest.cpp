// Swelling markers and signs that face away from the camera, on a small level
// where the player's wallet collider walks into the marker's trigger.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestLevel.h"
#include "flow/Effects.h"

using testlevel::TestFolders;
using testlevel::TestLevel;

namespace {

// The marker is given no position, so its two-unit trigger box spans -1 to 1 around the origin.
// Here a collider sits in the middle of it; at x = 20 it is far clear.
constexpr glm::vec3 kInside{0, 0, 0};
constexpr glm::vec3 kOutside{20, 0, 0};

// Splices the two numbers into the scene as text. The trigger sits on the marker while the scaler
// targets its child, so swelling the body leaves the trigger box alone. Player and Stranger have
// equal colliders and differ only in the wallet.
std::string ScalerScene(float speed, float restScale) {
    return R"({"objects": [
        {"name": "Main Camera", "transform": {"position": [0, 10, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Player", "transform": {"position": [20, 0, 0]}, "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "SoftCurrencyHolder"}]},
        {"name": "Stranger", "transform": {"position": [-20, 0, 0]}, "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}}]},
        {"name": "Marker", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
            {"type": "Scaler", "fields": {"_targetTranform": {"ref": "Marker/Body"}, "_speed": )" +
           std::to_string(speed) + R"(}}],
         "children": [{"name": "Body", "transform": {"scale": [)" +
           std::to_string(restScale) + ", " + std::to_string(restScale) + ", " + std::to_string(restScale) +
           R"(]}}]}
    ]})";
}

class ScalerTest : public testing::Test {
protected:
    // Has to run before any other helper, since `body` is null until the scene is loaded. The two
    // frames at the end pass with both colliders outside, so a test starts from a marker at rest.
    void Open(float speed, float restScale = 1.0f) {
        dirs.WriteAsset("scenes/Test.json", ScalerScene(speed, restScale));
        level = std::make_unique<TestLevel>(dirs);
        level->Load("scenes/Test.json");
        body = level->Find("Body")->GetTransform();
        level->Frames(2);
    }
    float Scale() const { return body->LocalScale().x; }
    /// The scale after each of `n` frames.
    std::vector<float> Record(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            level->Frames(1);
            out.push_back(Scale());
        }
        return out;
    }
    /// Steps until the scale first moves; false after `limit` frames.
    bool UntilMoving(int limit = 10) {
        // Exact comparison is enough because an untouched scale keeps its value. When this returns
        // true the first step is already in the scale, and tests check that step's size straight
        // afterwards.
        const float start = Scale();
        for (int i = 0; i < limit; ++i) {
            level->Frames(1);
            if (Scale() != start) return true;
        }
        return false;
    }

    // Declared before the level, which is built on these folders, so it is destroyed after it.
    // `body` is only borrowed from the loaded scene.
    TestFolders dirs{"effects"};
    std::unique_ptr<TestLevel> level;
    platform::Transform* body = nullptr;
};

TEST_F(ScalerTest, SwellsByAFifthOfTheRemainingDifferencePerFrameAndStopsAtTheSwollenScale) {
    Open(0.2f);
    level->Place("Player", kInside);
    ASSERT_TRUE(UntilMoving());
    // Each frame covers a fifth of what is left to 1.2: 1 + 0.2 * 0.2 = 1.04, then 1.04 + 0.16 *
    // 0.2 = 1.072, then 1.072 + 0.128 * 0.2 = 1.0976.
    EXPECT_FLOAT_EQ(Scale(), 1.04f);
    const std::vector<float> next = Record(2);
    EXPECT_FLOAT_EQ(next[0], 1.072f);
    EXPECT_FLOAT_EQ(next[1], 1.0976f);
    level->Frames(120);
    EXPECT_NEAR(Scale(), 1.2f, 1e-5f);
    EXPECT_EQ(body->LocalScale().y, body->LocalScale().x) << "all three axes swell";
    EXPECT_EQ(level->world.Routines().Count(), 0u) << "the routine ends once practically there";
}

// Speed 1 covers the whole difference in one step, so the first moving frame shows the target
// itself: 2.0 * 1.2 = 2.4 going in, and 2.0 again coming out.
TEST_F(ScalerTest, SwollenScaleIsAMultipleOfTheRestingScaleTakenWhenEnabled) {
    Open(1.0f, 2.0f);
    level->Place("Player", kInside);
    ASSERT_TRUE(UntilMoving());
    EXPECT_FLOAT_EQ(Scale(), 2.4f);
    level->Place("Player", kOutside);
    ASSERT_TRUE(UntilMoving());
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
}

TEST_F(ScalerTest, LeavingHalfwayTurnsBackFromWhereItWas) {
    Open(0.2f);
    level->Place("Player", kInside);
    ASSERT_TRUE(UntilMoving());
    // Four steps in all with the one seen above: 1 + 0.2 * (1 - 0.8^4) is about 1.118, past the
    // 1.1 checked below and well short of 1.2.
    level->Frames(3);
    level->Place("Player", kOutside);
    // Until the leave is seen and the new routine takes over, the scale goes
    // on swelling; after that it only shrinks, without a jump.
    std::vector<float> path = Record(80);
    const auto peak = std::max_element(path.begin(), path.end());
    // A peak at 1.2 would mean the swelling had finished before the leave took effect, and the
    // turn halfway would not have been tested.
    ASSERT_LT(*peak, 1.2f);
    EXPECT_GT(*peak, 1.1f);
    for (auto it = peak + 1; it != path.end(); ++it) {
        EXPECT_LE(*it, *(it - 1));
        EXPECT_GE(*(it - 1) - *it, 0.0f);
    }
    // From a peak of 1.118, for example, the next frame gives 1.118 - 0.118 * 0.2, about 1.094.
    EXPECT_NEAR(*(peak + 1), *peak + (1.0f - *peak) * 0.2f, 1e-5f) << "one fifth of the way back per frame";
    EXPECT_NEAR(path.back(), 1.0f, 1e-5f);
}

TEST_F(ScalerTest, LeaveSeenBeforeTheSwellingBeganStillEndsAtTheRestingScale) {
    Open(0.2f);
    // One physics step per frame, so the leave lands in the very next frame,
    // before the swelling routine has taken its first step.
    level->Place("Player", kInside);
    // Stops on the very step that starts the routine. The limit of five keeps a trigger that never
    // fires from looping forever; the assertion below then reports it.
    for (int i = 0; i < 5 && level->world.Routines().Count() == 0; ++i) level->world.Step(0.02f);
    ASSERT_EQ(level->world.Routines().Count(), 1u);
    level->Place("Player", kOutside);
    for (int i = 0; i < 150; ++i) level->world.Step(0.02f);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5f);
    EXPECT_EQ(level->world.Routines().Count(), 0u) << "no routine is left pulling the other way";
}

// A routine heading back to rest would start from the resting scale and move nothing visible, so
// the routine count is checked along with the scale.
TEST_F(ScalerTest, ColliderWithoutAWalletChangesNothing) {
    Open(0.2f);
    level->Place("Stranger", kInside);
    EXPECT_FALSE(UntilMoving(30));
    level->Place("Stranger", kOutside);
    EXPECT_FALSE(UntilMoving(30));
    EXPECT_EQ(level->world.Routines().Count(), 0u);
}

struct SpeedCase {
    const char* name;
    float speed;
    float firstStep;    // the scale after the first moving frame (or 1: never moves)
    bool keepsRunning;  // the routine is still there after a long wait
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `SpeedCase`. Without it a failing case would be printed as raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

// `ScalerTest` is a plain fixture, so the parameter support is mixed in here and `Open` and the
// other helpers are reused.
class ScalerSpeed : public ScalerTest, public testing::WithParamInterface<SpeedCase> {};

// Unclamped, speed 3 would jump to 1 + 0.2 * 3 = 1.6 and speed -0.5 would shrink to 0.9. At zero
// the scale never nears its target, so the routine never ends.
TEST_P(ScalerSpeed, SpeedIsClampedToZeroToOneWhenUsed) {
    const SpeedCase c = GetParam();
    Open(c.speed);
    level->Place("Player", kInside);
    level->Frames(10);
    EXPECT_FLOAT_EQ(Scale(), c.firstStep);
    level->Frames(100);
    EXPECT_EQ(level->world.Routines().Count(), c.keepsRunning ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ScalerSpeed,
                         testing::Values(SpeedCase{"One", 1.0f, 1.2f, false},
                                         SpeedCase{"AboveOne", 3.0f, 1.2f, false},
                                         SpeedCase{"Zero", 0.0f, 1.0f, true},
                                         SpeedCase{"Negative", -0.5f, 1.0f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- facing away from the camera ---------------------------------------------

class LookToCameraTest : public testing::TestWithParam<bool> {};

// The parameter swaps the order of the two objects in the scene, so the sign has to find the
// camera even when it is listed before it.
TEST_P(LookToCameraTest, SignFacesStraightAwayFromTheCameraWhicheverIsListedFirst) {
    const std::string camera =
        R"({"name": "Main Camera", "transform": {"position": [0, 10, -10]}, "components": [{"type": "Camera"}]})";
    const std::string sign =
        R"({"name": "Sign", "transform": {"position": [5, 0, 5]}, "components": [{"type": "LookToCamera"}]})";
    TestFolders dirs("looktocamera");
    dirs.WriteAsset("scenes/Test.json", R"({"objects": [)" + (GetParam() ? camera + "," + sign : sign + "," + camera) + "]}");
    TestLevel level(dirs);
    level.Load("scenes/Test.json");
    level.Frames(1);
    platform::Transform* t = level.Find("Sign")->GetTransform();
    // Sign minus camera is (5, -10, 15), normalized to about (0.27, -0.53, 0.80). The sign
    // therefore tilts down as well as turning sideways.
    const glm::vec3 away = glm::normalize(glm::vec3(5, 0, 5) - glm::vec3(0, 10, -10));
    const glm::vec3 forward = t->Forward();
    EXPECT_NEAR(forward.x, away.x, 1e-5f);
    EXPECT_NEAR(forward.y, away.y, 1e-5f);
    EXPECT_NEAR(forward.z, away.z, 1e-5f);

    // From here the direction away would be (35, 0, 5), far from the first one, so a sign that
    // still followed the camera would fail the exact comparison.
    level.Find("Main Camera")->GetTransform()->SetPosition({-30, 0, 0});
    level.Frames(3);
    EXPECT_EQ(t->Forward(), forward) << "turned once, it does not follow the camera";
}

INSTANTIATE_TEST_SUITE_P(Order, LookToCameraTest, testing::Values(true, false),
                         [](const auto& p) { return std::string(p.param ? "CameraFirst" : "SignFirst"); });

}  // namespace
