// Player steering on a small level: the on-screen joystick is pushed through
// its pointer events, the character walks by its navigation agent, and the
// walk animation follows.
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "economy/UpgradableData.h"
#include "support/TestLevel.h"
#include "flow/BodyMovement.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/present/Animator.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"
#include "support/CaseNames.h"

using testlevel::TestFolders;
using testlevel::TestLevel;
using Velmor::IdleGame::Examples::BodyMovement;

namespace {

// The scene text in PlayerScene carries the same 3 as the agent's "speed", so both must change
// together. The walking tests take distances from it, with 60 frames to the second: 60 frames give
// 3 units, 30 frames give 1.5.
constexpr float kSpeed = 3.0f;  // the agent's speed in the scene, world units per second

std::string CameraObject(float yawDegrees) {
    return R"({"name": "Main Camera", "transform": {"position": [0, 10, -10], "rotation": [0, )" +
           std::to_string(yawDegrees) + R"(, 0]}, "components": [{"type": "Camera"}]})";
}

/// Ground, joystick and player; the camera is listed before or after the player.
std::string PlayerScene(float cameraYaw = 0.0f, bool cameraFirst = true) {
    const std::string camera = CameraObject(cameraYaw);
    // Push multiplies by 100 because that is the handle radius given here, and the dead zone of
    // 0.1 lies between the pushes of 0.05 and 0.3 that the tests use. Changing either number
    // shifts what those tests prove.
    const std::string rest = R"(
        {"name": "Ground", "components": [{"type": "NavMeshSurface", "fields": {"size": [60, 0, 60]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1]}},
                {"type": "Joystick", "fields": {"_handleRadius": 100, "_deadZone": 0.1}}]}]},
        {"name": "Player", "components": [
            {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 0, "angularSpeed": 0}},
            {"type": "BodyMovement", "fields": {"_input": {"ref": "Canvas/Joystick"}}},
            {"type": "Animator", "fields": {"_controller": {"asset": "animations/Player.json"}}},
            {"type": "PlayerAnimations", "fields": {"_walkAnimationSpeed": 1.5}},
            {"type": "KeyboardInput"},
            {"type": "JoystickInput", "fields": {"_joystick": {"ref": "Canvas/Joystick"}}}]})";
    return std::string(R"({"objects": [)") + (cameraFirst ? camera + "," + rest : rest + "," + camera) + "]}";
}

// Each test calls Open first, since the pointers below are null until then. It then moves the
// joystick with Push or Release, lets frames run so that the input reaches the agent and the
// animator, and compares positions with a value it read earlier.
class PlayerTest : public testing::Test {
protected:
    // Both assets are written before Load because the scene's Animator refers to the controller
    // file. The controller has just an Idle state, so tests watch the IsMoving flag and the
    // playback speed, not a change of clip. Two frames without input run before the test gets
    // control.
    void Open(const std::string& scene) {
        dirs.WriteAsset("scenes/Test.json", scene);
        std::filesystem::create_directories(dirs.assets / "animations");
        dirs.WriteAsset("animations/Player.json", R"({"type": "AnimatorController", "fields": {
            "parameters": [{"name": "IsMoving", "type": "Bool"}, {"name": "Death", "type": "Trigger"}],
            "defaultState": "Idle", "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}]}})");
        level = std::make_unique<TestLevel>(dirs);
        level->Load("scenes/Test.json");
        movement = level->Get<BodyMovement>("Player");
        agent = level->Get<platform::NavMeshAgent>("Player");
        animator = level->Get<platform::Animator>("Player");
        joystick = level->Get<platform::Joystick>("Joystick");
        level->Frames(2);
    }

    /// Presses the joystick in the middle of the screen and drags it by
    /// `push` full pushes (1 = the handle radius).
    void Push(glm::vec2 push) {
        // A push of (0.5, 0) presses at (540, 960) and drags to (590, 960). No pointer-up follows,
        // so the finger stays down over all later frames until Release.
        const glm::vec2 centre{540, 960};
        platform::PointerEvent e;
        e.position = centre;
        joystick->OnPointerDown(e);
        e.position = centre + push * 100.0f;
        joystick->OnDrag(e);
    }
    void Release() { joystick->OnPointerUp(platform::PointerEvent{}); }
    glm::vec3 Position() const { return movement->GetTransform()->Position(); }

    // Declared before the level so that it is destroyed after it: the folders outlive the running
    // level.
    TestFolders dirs{"player"};
    std::unique_ptr<TestLevel> level;
    // These four point into objects of the loaded level and do not own them; they must not be used
    // once the level is replaced or gone.
    BodyMovement* movement = nullptr;
    platform::NavMeshAgent* agent = nullptr;
    platform::Animator* animator = nullptr;
    platform::Joystick* joystick = nullptr;
};

// ---- the steering matrix -------------------------------------------------------

struct SteerCase {
    const char* name;
    float cameraYaw;  // degrees about the world's y
    bool cameraFirst;
    glm::vec2 push;
    glm::vec3 expected;  // destination minus position
};
// GoogleTest finds this by overload and prints the case's name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class Steering : public PlayerTest, public testing::WithParamInterface<SteerCase> {};

// θ is twice the camera quaternion's y: 2 × sin(45°) ≈ 1.4142 rad for a yaw of 90°.
const float kTheta90 = 2.0f * std::sin(glm::radians(45.0f));

// For a yaw of 90° the quaternion's y is 0.7071, so the turn is 1.4142 rad, about 81°. A push
// straight up then gives (sin, 0, cos) = (0.988, 0, 0.156), where a turn of exactly 90° would give
// (1, 0, 0).
TEST_P(Steering, DestinationIsOneUnitAheadTurnedByTwiceTheCameraQuaternionsY) {
    const SteerCase c = GetParam();
    Open(PlayerScene(c.cameraYaw, c.cameraFirst));
    // Read before the push, as the agent may cover 3 / 60 = 0.05 units in the next frame. Measured
    // from the later position, the offset would miss the tolerance of 1e-5.
    const glm::vec3 start = Position();
    Push(c.push);
    level->Frames(1);
    const glm::vec3 offset = agent->Destination() - start;
    EXPECT_NEAR(offset.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(offset.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(offset.z, c.expected.z, 1e-5f);
    // It is 1 for the shorter diagonal push as well, so it tells walking from standing and not how
    // far the stick is pushed.
    EXPECT_EQ(movement->MovementSpeed(), 1.0f);
}

// The diagonal (-0.6, -0.6) has length 0.85 and still yields a full unit, 0.7071 on each axis. The
// last case repeats Yaw90Up with the objects in the other order, so finding the camera must not
// depend on its place in the scene.
INSTANTIATE_TEST_SUITE_P(
    Camera, Steering,
    testing::Values(SteerCase{"NoYawRight", 0, true, {1, 0}, {1, 0, 0}},
                    SteerCase{"NoYawUp", 0, true, {0, 1}, {0, 0, 1}},
                    SteerCase{"NoYawDownLeftIsNormalised", 0, true, {-0.6f, -0.6f}, {-0.70710678f, 0, -0.70710678f}},
                    SteerCase{"Yaw90Up", 90, true, {0, 1}, {std::sin(kTheta90), 0, std::cos(kTheta90)}},
                    SteerCase{"Yaw90Right", 90, true, {1, 0}, {std::cos(kTheta90), 0, -std::sin(kTheta90)}},
                    SteerCase{"CameraListedAfterPlayer", 90, false, {0, 1}, {std::sin(kTheta90), 0, std::cos(kTheta90)}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- walking ------------------------------------------------------------------

class PushAmount : public PlayerTest, public testing::WithParamInterface<float> {};

// One second of walking covers 3 units for every push in the list; the tolerance of 0.1 is worth
// two frames of walking.
TEST_P(PushAmount, AnyPushPastTheDeadZoneWalksAtTheFullAgentSpeed) {
    Open(PlayerScene());
    Push({GetParam(), 0});
    level->Frames(60);
    EXPECT_NEAR(Position().x, kSpeed, 0.1f);
    EXPECT_EQ(movement->MovementSpeed(), 1.0f);
    EXPECT_TRUE(animator->GetBool("IsMoving"));
    EXPECT_FLOAT_EQ(animator->Speed(), 1.5f) << "walk speed factor × 1, whatever the push";
}

INSTANTIATE_TEST_SUITE_P(Joystick, PushAmount, testing::Values(0.3f, 0.5f, 1.0f),
                         [](const auto& p) { return "Push" + testsupport::CaseName(p.param); });

// A push of 0.05 is below the dead zone of 0.1. The position can be compared exactly because
// nothing has moved, and the idle animation plays at its normal speed of 1 rather than at 1.5 × 0.
TEST_F(PlayerTest, PushInsideTheDeadZoneStandsStill) {
    Open(PlayerScene());
    Push({0.05f, 0});
    level->Frames(30);
    EXPECT_EQ(Position(), glm::vec3(0.0f));
    EXPECT_EQ(movement->MovementSpeed(), 0.0f);
    EXPECT_FALSE(animator->GetBool("IsMoving"));
    EXPECT_EQ(animator->Speed(), 1.0f);
}

// The last destination lies one unit ahead of the character, and it may still walk there once
// steering ends; hence the bound of one unit, with 1e-4 for rounding.
TEST_F(PlayerTest, HidingTheJoystickStopsTheCharacterWithinOneUnit) {
    Open(PlayerScene());
    Push({0, 1});
    level->Frames(30);
    const float hiddenAt = Position().z;
    // No pointer-up is sent, so the stop has to come from the joystick being inactive.
    level->Find("Joystick")->SetActive(false);
    level->Frames(1);
    EXPECT_EQ(movement->MovementSpeed(), 0.0f);
    level->Frames(60);
    const float stoppedAt = Position().z;
    EXPECT_LE(stoppedAt - hiddenAt, 1.0f + 1e-4f);
    // One unit takes 20 frames at this speed, so after the 60 above the character has settled and
    // ten more must change nothing.
    level->Frames(10);
    EXPECT_EQ(Position().z, stoppedAt);
}

TEST_F(PlayerTest, PauseIdlesTheAnimationNextFrameStopsWithinOneUnitAndContinueWalksOn) {
    Open(PlayerScene());
    Push({1, 0});
    level->Frames(30);
    ASSERT_TRUE(animator->GetBool("IsMoving"));
    const float pausedAt = Position().x;
    // The movement speed drops at once, while the animator follows in the next frame. The finger
    // stays down through the pause, so Continue resumes the walk without a new press.
    movement->Pause();
    EXPECT_EQ(movement->MovementSpeed(), 0.0f);
    level->Frames(1);
    EXPECT_FALSE(animator->GetBool("IsMoving"));
    EXPECT_EQ(animator->Speed(), 1.0f);
    level->Frames(60);
    EXPECT_LE(Position().x - pausedAt, 1.0f + 1e-4f);
    const float stoppedAt = Position().x;
    level->Frames(10);
    EXPECT_EQ(Position().x, stoppedAt) << "paused, it stands";

    movement->Continue();
    level->Frames(30);
    EXPECT_TRUE(animator->GetBool("IsMoving"));
    EXPECT_NEAR(Position().x - stoppedAt, kSpeed * 0.5f, 0.1f);
}

// The first value, 4, reaches the agent before any frame runs, and 60 frames then cover 4 units.
// The animation stays at 1.5 instead of growing by 4 / 3.
TEST_F(PlayerTest, SpeedDataSetsTheAgentSpeedAndLeavesTheAnimationFactorAlone) {
    Open(PlayerScene());
    movement->SetSpeedData(UpgradableData(4.0f, 3, {10, 20, 0}, 0, 0.5f));
    EXPECT_EQ(agent->speed, 4.0f);
    Push({0, 1});
    level->Frames(60);
    EXPECT_NEAR(Position().z, 4.0f, 0.1f);
    EXPECT_FLOAT_EQ(animator->Speed(), 1.5f);
}

TEST_F(PlayerTest, ReleasingTheJoystickStopsWithinOneUnit) {
    Open(PlayerScene());
    Push({1, 0});
    level->Frames(30);
    const float releasedAt = Position().x;
    Release();
    level->Frames(60);
    EXPECT_LE(Position().x - releasedAt, 1.0f + 1e-4f);
    EXPECT_FALSE(animator->GetBool("IsMoving"));
}

// ---- input components -------------------------------------------------------

TEST_F(PlayerTest, InputComponentsReportTheJoystickAndTheKeyboardAxes) {
    Open(PlayerScene());
    auto* keyboard = level->Get<Velmor::IdleGame::Examples::KeyboardInput>("Player");
    auto* stick = level->Get<Velmor::IdleGame::Examples::JoystickInput>("Player");
    level->ui.GetInput().SetAxis("Horizontal", -1.0f);
    level->ui.GetInput().SetAxis("Vertical", 0.5f);
    EXPECT_EQ(keyboard->Direction(), glm::vec2(0.0f)) << "axes are read in the per-frame step";
    // The stick points right while the keyboard axis points left, so the sign of x shows which of
    // them steers. JoystickInput reports the push at its real length, 0.5.
    Push({0.5f, 0});
    level->Frames(1);
    EXPECT_EQ(keyboard->Direction(), glm::vec2(-1.0f, 0.5f));
    EXPECT_EQ(stick->Direction(), glm::vec2(0.5f, 0.0f));
    EXPECT_EQ(Position().x > 0.0f, true) << "steering reads the joystick itself, not the keyboard";
}

}  // namespace
