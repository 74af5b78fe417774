/*
 * Checks how a camera maps world points to screen pixels, which camera counts as the main one, and
 * how CameraRig drives the main camera from virtual cameras. The projection tests compare a table
 * of points with pixels worked out by hand. The rig tests share RigScene: virtual cameras are
 * added with a priority, Choose or a world step picks one, and each step moves the main camera
 * towards the picked one. Priority, enabled state and the order of enabling decide the pick, so
 * the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

using namespace platform;

namespace {

struct ProjectionCase {
    const char* name;
    glm::vec3 cameraPosition;
    glm::vec3 cameraEuler;  // degrees
    float fov;
    glm::vec2 screen;
    glm::vec3 point;
    glm::vec3 expected;  // pixels x, y from the bottom; depth
};
class WorldToScreen : public testing::TestWithParam<ProjectionCase> {};

// Tangent of 30 degrees, half of the 60 degree field of view in the first rows. At depth 10 the
// top edge of the view is therefore 10 * 0.577 = 5.77 above the centre.
constexpr float kTan30 = 0.57735027f;

}  // namespace

TEST_P(WorldToScreen, KnownPointsLandOnKnownPixels) {
    const ProjectionCase& c = GetParam();
    World world;
    auto* go = world.CreateObject("Camera");
    go->GetTransform()->SetPosition(c.cameraPosition);
    go->GetTransform()->SetEulerAngles(c.cameraEuler);
    auto* cam = go->AddComponent<Camera>();
    cam->SetFieldOfView(c.fov);
    cam->SetScreenSize(c.screen);
    const glm::vec3 s = cam->WorldToScreen(c.point);
    // Pixels get a tolerance of 0.05, while the depth, which is not scaled up to the screen size,
    // must match far more closely.
    EXPECT_NEAR(s.x, c.expected.x, 0.05f);
    EXPECT_NEAR(s.y, c.expected.y, 0.05f);
    EXPECT_NEAR(s.z, c.expected.z, 1e-4f);
}

// The field of view is vertical, and the width follows from the aspect ratio. At 90 degrees and
// depth 10 the view reaches 10 units to each side, so on a 1000 pixel screen x = -5 lands at 500 -
// 250 = 250. With a yaw of 90 the camera looks along +x and its right is -z, so z = -5 gives 750.
// Behind the camera the division by a negative depth mirrors the point: x = 5 at depth -10 lands
// at 250, not 750.
INSTANTIATE_TEST_SUITE_P(
    Points, WorldToScreen,
    testing::Values(
        ProjectionCase{"AheadIsTheCentre", {0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}, {0, 0, 10}, {540, 960, 10}},
        ProjectionCase{"TopEdge", {0, 0, 0}, {0, 0, 0}, 60, {1080, 1920}, {0, 10 * kTan30, 10}, {540, 1920, 10}},
        ProjectionCase{"RightEdgeUsesAspect", {0, 0, 0}, {0, 0, 0}, 60, {1080, 1920},
                       {10 * kTan30 * 1080.0f / 1920.0f, 0, 10}, {1080, 960, 10}},
        ProjectionCase{"SquareScreenQuarter", {0, 0, 0}, {0, 0, 0}, 90, {1000, 1000}, {-5, -5, 10}, {250, 250, 10}},
        ProjectionCase{"MovedCamera", {3, 2, -10}, {0, 0, 0}, 90, {1000, 1000}, {3, 2, 0}, {500, 500, 10}},
        ProjectionCase{"YawedCameraLooksAlongX", {0, 0, 0}, {0, 90, 0}, 90, {1000, 1000}, {10, 0, -5}, {750, 500, 10}},
        ProjectionCase{"PitchedDownLooksAtGround", {0, 10, 0}, {90, 0, 0}, 90, {1000, 1000}, {0, 0, 5}, {500, 750, 10}},
        ProjectionCase{"BehindHasNegativeDepth", {0, 0, 0}, {0, 0, 0}, 90, {1000, 1000}, {5, 0, -10}, {250, 500, -10}}),
    [](const auto& p) { return std::string(p.param.name); });

// No world step runs here, so Camera::Main has to see each change at once. A disabled component
// and an inactive object both take a camera out of the choice, and with none left the result is
// null.
TEST(MainCamera, FirstEnabledMainCameraIsMainAndDisablingHandsTheRoleOver) {
    World world;
    EXPECT_EQ(Camera::Main(world), nullptr);
    auto* a = world.CreateObject("A")->AddComponent<Camera>();
    auto* b = world.CreateObject("B")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), b);
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
}

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// A quarter of the blend time of 1 that RigScene sets, so a blend is complete four steps after the
// one that starts it.
constexpr float kFrame = 0.25f;

// The world is declared before the rig because members are built in order and the rig's
// initializer needs a finished world. Destruction runs the other way round, so the rig goes before
// the world it was given.
struct RigScene {
    World world;
    CameraRig rig{world};
    Camera* main = nullptr;

    RigScene() {
        main = world.CreateObject("Main")->AddComponent<Camera>();
        main->SetBlendTime(1.0f);
    }
    // The camera is enabled as it is added, before its priority is set, so the rig has to read
    // Priority when it chooses and not when the camera is enabled. The order of Add calls is also
    // the order of enabling, which settles ties.
    VirtualCamera* Add(const char* name, std::int32_t priority, glm::vec3 position = glm::vec3(0.0f)) {
        auto* go = world.CreateObject(name);
        go->GetTransform()->SetPosition(position);
        auto* v = go->AddComponent<VirtualCamera>();
        v->Priority = priority;
        return v;
    }
    glm::vec3 MainPosition() const { return main->GetTransform()->Position(); }
};

}  // namespace

// Both ends of the range must work. A camera at the lowest value can still win, so that value
// cannot double as a mark for "none found", and priorities must not be compared by subtraction,
// since kMax - kMin overflows.
TEST(CameraRigChoice, HighestPriorityOverTheWholeInt32RangeIsShown) {
    RigScene s;
    auto* lowest = s.Add("Lowest", kMin);
    auto* ten = s.Add("Ten", 10);
    auto* eleven = s.Add("Eleven", 11);
    auto* highest = s.Add("Highest", kMax);
    EXPECT_EQ(s.rig.Choose(), highest);
    highest->Priority = kMin;  // a show camera going back to rest
    EXPECT_EQ(s.rig.Choose(), eleven);
    eleven->SetEnabled(false);
    EXPECT_EQ(s.rig.Choose(), ten);
    ten->GetGameObject()->SetActive(false);
    // Two cameras at the lowest value: the one enabled last wins.
    EXPECT_EQ(s.rig.Choose(), highest);
    // Turning it off and on makes it the most recently enabled one, so it now wins the tie against
    // the camera that was added after it.
    lowest->SetEnabled(false);
    lowest->SetEnabled(true);
    EXPECT_EQ(s.rig.Choose(), lowest);
    // Both rise to the same value, with the earlier enabled camera changed last. The winner stays
    // the same, because writing a priority does not count as enabling.
    lowest->Priority = kMin + 1;
    highest->Priority = kMin + 1;
    EXPECT_EQ(s.rig.Choose(), lowest);
}

TEST(CameraRigChoice, EqualPrioritiesGoToTheMostRecentlyEnabled) {
    RigScene s;
    auto* a = s.Add("A", 10);
    auto* b = s.Add("B", 10);
    EXPECT_EQ(s.rig.Choose(), b);
    // Switching the whole object off and on renews the camera's place in the enabling order, just
    // as toggling the component does.
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(s.rig.Choose(), a);
}

TEST(CameraRigBlend, FirstChoiceCutsThenASwitchBlendsOverTheBlendTime) {
    RigScene s;
    auto* a = s.Add("A", 10, {0, 0, 0});
    s.world.Step(kFrame);
    EXPECT_EQ(s.MainPosition(), glm::vec3(0, 0, 0));
    EXPECT_FALSE(s.rig.IsBlending());

    auto* b = s.Add("B", 11, {10, 0, 0});
    // The step that sees the switch only starts the blend, at progress 0. The following steps
    // bring it to 0.25, 0.5, 0.75 and 1, so the end is reached on the fifth step.
    s.world.Step(kFrame);  // the switch is seen: the blend starts where the camera is
    EXPECT_EQ(s.rig.LiveCamera(), b);
    EXPECT_TRUE(s.rig.IsBlending());
    EXPECT_NEAR(s.MainPosition().x, 0.0f, 1e-5f);
    s.world.Step(kFrame);
    // The position after a quarter of the blend time, not a quarter of the way: a linear blend
    // would give 2.5 here, an eased one gives less.
    const float quarter = s.MainPosition().x;
    EXPECT_GT(quarter, 0.0f);
    EXPECT_LT(quarter, 2.5f) << "eases in";
    s.world.Step(kFrame);
    EXPECT_NEAR(s.MainPosition().x, 5.0f, 1e-4f) << "half way at half the blend time";
    s.world.Step(kFrame);
    s.world.Step(kFrame);
    EXPECT_NEAR(s.MainPosition().x, 10.0f, 1e-4f);
    EXPECT_FALSE(s.rig.IsBlending());

    // Switching back half way through a blend starts from the camera's current place.
    b->Priority = 0;
    // Three steps again reach progress 0, 0.25 and 0.5, now on the way from x = 10 back to x = 0,
    // which gives 5.
    s.world.Step(kFrame);
    s.world.Step(kFrame);
    s.world.Step(kFrame);
    const float midway = s.MainPosition().x;
    EXPECT_NEAR(midway, 5.0f, 1e-4f);
    b->Priority = 100;
    // The new blend takes the current place, about 5, as its start. Starting from the position of
    // either virtual camera would jump to 0 or 10.
    s.world.Step(kFrame);
    EXPECT_NEAR(s.MainPosition().x, midway, 1e-4f) << "no jump when the choice flips mid-blend";
    for (int i = 0; i < 4; ++i) s.world.Step(kFrame);
    EXPECT_NEAR(s.MainPosition().x, 10.0f, 1e-4f);
    (void)a;
}

TEST(CameraRigBlend, ShownCameraFollowsAndLooksAtMovingTargets) {
    RigScene s;
    // Without a blend time each step puts the main camera straight at its goal, so the positions
    // can be compared exactly.
    s.main->SetBlendTime(0.0f);
    auto* target = s.world.CreateObject("Target");
    target->GetTransform()->SetPosition({5, 0, 5});
    auto* v = s.Add("Show", 1);
    v->Follow = target->GetTransform();
    v->LookAt = target->GetTransform();
    v->SetFollowOffset({0, 10, -10});
    s.world.Step(kFrame);
    // Target plus offset: (5, 0, 5) + (0, 10, -10) = (5, 10, -5). The direction from there back to
    // the target is (0, -10, 10), which is normalized below.
    EXPECT_EQ(s.MainPosition(), glm::vec3(5, 10, -5));
    const glm::vec3 toTarget = glm::normalize(glm::vec3(0, -10, 10));
    const glm::vec3 forward = s.main->GetTransform()->Forward();
    // The dot product of two unit vectors is 1 only when they point the same way, so this compares
    // directions without regard to roll.
    EXPECT_NEAR(glm::dot(forward, toTarget), 1.0f, 1e-5f);

    target->GetTransform()->SetPosition({-5, 0, 5});
    s.world.Step(kFrame);
    EXPECT_EQ(s.MainPosition(), glm::vec3(-5, 10, -5));
    EXPECT_EQ(v->GetTransform()->Position(), glm::vec3(-5, 10, -5)) << "the virtual camera itself moves too";

    s.world.Destroy(target);
    // The second step surely runs with the target gone, when Follow and LookAt must no longer be
    // used.
    s.world.Step(kFrame);  // a destroyed target leaves the camera where its own transform is
    s.world.Step(kFrame);
    EXPECT_EQ(s.MainPosition(), glm::vec3(-5, 10, -5));
}

// With nothing to show, the rig must leave the main camera's transform alone instead of moving it
// to some default place.
TEST(CameraRigBlend, WithoutVirtualCamerasTheMainCameraStaysPut) {
    RigScene s;
    s.main->GetTransform()->SetPosition({1, 2, 3});
    s.world.Step(kFrame);
    EXPECT_EQ(s.MainPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(s.rig.LiveCamera(), nullptr);
}
