// Collision enter, continuous collision detection, bodies under gravity.
#include <cmath>

#include "ContactLog.h"

namespace physics_test {
namespace {

using platform::GameObject;

// A bullet that moves itself along its forward axis every physics step.
class SelfMovingBullet : public platform::Component {
public:
    explicit SelfMovingBullet(float speed) : speed_(speed) {}
    void FixedUpdate() override {
        platform::Transform* t = GetTransform();
        // At speed 200 one 0.02 s step jumps 4 units, far more than the 0.6 depth of the capsule.
        // There is no Rigidbody here, so the hit has to be found from the change of the transform.
        t->SetPosition(t->Position() + t->Forward() * speed_ * GetTime().deltaTime);
    }

private:
    float speed_;
};

// Velocity gives the bullet a Rigidbody to carry it; Transform leaves it without one and lets
// SelfMovingBullet write its position.
enum class Drive { Velocity, Transform };
struct BulletCase {
    float speed;  // world units per second
    Drive drive;
};

class FastBulletTest : public PhysicsTest, public ::testing::WithParamInterface<BulletCase> {};

// Fires one bullet along +z and checks the contact from both sides. At y = 1 it meets the straight
// part of the capsule, which runs from 0.3 to 1.5, so the expected normal has no upward lean to
// allow for.
TEST_P(FastBulletTest, BulletNeverPassesThroughASoldierCapsule) {
    const BulletCase c = GetParam();
    GameObject* soldier = Object("soldier", {0, 0.9f, 0});
    auto* capsule = soldier->AddComponent<platform::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    ContactRecorder* soldierLog = Record(soldier);

    // An awkward start, so the capsule falls anywhere between two steps.
    GameObject* bullet = Object("bullet", {0.0f, 1.0f, -7.013f});
    Sphere(bullet, 0.05f);
    ContactRecorder* bulletLog = Record(bullet);
    if (c.drive == Drive::Velocity) {
        auto* body = bullet->AddComponent<platform::Rigidbody>();
        body->SetUseGravity(false);
        body->SetVelocity({0, 0, c.speed});
    } else {
        bullet->AddComponent<SelfMovingBullet>(c.speed);
    }
    // Enough steps for 14 units, twice the way to the soldier, plus two spare. At speed 200 a step
    // covers 4 units, so 14 / 4 = 3.5 rounds up to 4 and gives 6 steps.
    const int steps = static_cast<int>(std::ceil(14.0f / (c.speed * kStep))) + 2;
    for (int i = 0; i < steps && bulletLog->collisions.empty(); ++i) Step();

    ASSERT_EQ(bulletLog->collisions.size(), 1u) << "speed " << c.speed;
    ASSERT_EQ(soldierLog->collisions.size(), 1u);
    const platform::Collision& hit = bulletLog->collisions[0];
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_EQ(hit.GetGameObject(), soldier);
    ASSERT_GE(hit.contactCount, 1);
    // Seen from the bullet the normal points out of the soldier, back along the flight.
    EXPECT_LT(hit.GetContact(0).normal.z, -0.5f);
    // The capsule's near surface lies one radius, 0.3, in front of its centre at z = 0.
    EXPECT_NEAR(hit.GetContact(0).point.z, -0.3f, 0.1f);
    // The soldier's record of the same touch has the opposite normal, pointing out of the bullet.
    EXPECT_GT(soldierLog->collisions[0].GetContact(0).normal.z, 0.5f);
    EXPECT_EQ(soldierLog->collisions[0].collider->GetGameObject(), bullet);
}

// At speed 10 a step is 0.2 units and lands inside the capsule anyway. From 50 on it is at least 1
// unit, longer than capsule and bullet together (0.7), so two successive positions can lie on
// either side of the soldier.
INSTANTIATE_TEST_SUITE_P(Speeds, FastBulletTest,
                         ::testing::Values(BulletCase{10, Drive::Velocity}, BulletCase{50, Drive::Velocity},
                                           BulletCase{100, Drive::Velocity}, BulletCase{150, Drive::Velocity},
                                           BulletCase{200, Drive::Velocity}, BulletCase{10, Drive::Transform},
                                           BulletCase{50, Drive::Transform}, BulletCase{100, Drive::Transform},
                                           BulletCase{150, Drive::Transform}, BulletCase{200, Drive::Transform}),
                         [](const auto& p) {
                             // Yields names such as "Velocity150", which must be unique within the
                             // suite.
                             return std::string(p.param.drive == Drive::Velocity ? "Velocity" : "Transform") +
                                    std::to_string(static_cast<int>(p.param.speed));
                         });

TEST_F(PhysicsTest, PhysicsWorldGravityPointsDown) {
    EXPECT_EQ(physics.Gravity(), glm::vec3(0.0f, -9.81f, 0.0f));
}

TEST_F(PhysicsTest, BallisticShellBouncesOffAWallAndFliesOn) {
    GameObject* wall = Object("wall", {6, 2, 0});
    Box(wall, {0.5f, 10, 10});
    Record(wall);
    GameObject* shell = Object("shell", {0, 1, 0});
    Sphere(shell, 0.1f)->SetBounciness(0.6f);
    ContactRecorder* shellLog = Record(shell);
    auto* body = shell->AddComponent<platform::Rigidbody>();
    body->SetVelocity({12, 6, 0});

    glm::vec3 before{0.0f};
    // The wall's face is at x = 5.75, so the shell needs about 0.47 s, some 24 steps; 60 leaves
    // room. Reading the velocity ahead of each step leaves in before the speed with which the
    // shell went into the impact.
    for (int i = 0; i < 60 && shellLog->collisions.empty(); ++i) {
        before = body->Velocity();
        Step();
    }
    ASSERT_EQ(shellLog->collisions.size(), 1u);
    EXPECT_EQ(shellLog->collisions[0].collider->GetGameObject(), wall);
    EXPECT_EQ(Count("wall hit shell"), 1);
    // Gravity bent the flight before the wall.
    EXPECT_LT(before.y, 6.0f - 9.81f * 0.4f);
    Step();
    const glm::vec3 after = body->Velocity();
    // With 12 units per second going in, the shell must come back faster than 4.8.
    EXPECT_LT(after.x, -0.4f * before.x);  // bounced back, most of the speed kept
    const glm::vec3 p0 = shell->GetTransform()->Position();
    // Ten steps are 0.2 s: at 4.8 units per second or more that is over 0.9 units of flight, and
    // gravity takes off about 1.96 units per second. The limits below sit well inside both.
    Step(10);
    const glm::vec3 p1 = shell->GetTransform()->Position();
    EXPECT_LT(p1.x, p0.x - 0.5f);                     // flies on, away from the wall
    EXPECT_LT(body->Velocity().y, after.y - 0.4f);    // still falling under gravity
    EXPECT_EQ(shellLog->collisions.size(), 1u);       // one enter for one touch
}

TEST_F(PhysicsTest, BodyWithoutGravityKeepsItsVelocity) {
    GameObject* go = Object("drifter", {0, 0, 0});
    Sphere(go, 0.1f);
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({1, 0, 0});
    // 50 steps of 0.02 s make one second, hence one unit at speed 1.
    Step(50);
    EXPECT_NEAR(go->GetTransform()->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(go->GetTransform()->Position().y, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    GameObject* go = Object("shell", {0, 0, 0});
    Sphere(go, 0.1f);
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 5});
    Step(2);
    // Two steps have brought the body to z = 0.2. Writing z = 0 here must win over that, so the
    // next step ends at 5 * 0.02 = 0.1 and not at 0.3.
    go->GetTransform()->SetPosition({10, 3, 0});
    Step();
    EXPECT_NEAR(go->GetTransform()->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(go->GetTransform()->Position().z, 0.1f, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-4f);
}

// A shell that swells in flight (a new radius, or its object scaled) flies on at its speed.
TEST_F(PhysicsTest, ResizingAFlyingBodyKeepsItsCurrentVelocity) {
    // The first body stays in the world during the second pass. It is 0.66 units ahead by then and
    // both move at 3 along x, so the two do not meet.
    for (bool scaleObject : {false, true}) {
        GameObject* go = Object(scaleObject ? "scaled" : "resized", {0, 0, 0});
        auto* sphere = Sphere(go, 0.1f);
        auto* body = go->AddComponent<platform::Rigidbody>();
        body->SetVelocity({3, 0, 0});
        Step(10);  // gravity has added about 2 m/s downwards by now
        const glm::vec3 before = body->Velocity();
        ASSERT_LT(before.y, -1.5f);
        // Both ways double the sphere from 0.1 to 0.2. A change of shape must not put the body
        // back to the velocity it was launched with, which had no downward part.
        if (scaleObject) go->GetTransform()->SetLocalScale(glm::vec3(2.0f));
        else sphere->SetRadius(0.2f);
        Step();
        const glm::vec3 after = body->Velocity();
        EXPECT_NEAR(after.x, 3.0f, 1e-3f) << go->Name();
        // Exactly one more step of gravity, about 0.196, may separate the two readings.
        EXPECT_NEAR(after.y, before.y - 9.81f * kStep, 1e-3f) << go->Name();
    }
}

TEST_F(PhysicsTest, KinematicRigidbodyFollowsItsTransformAndReportsItsMotion) {
    GameObject* go = Object("lift", {0, 0, 0});
    Box(go, {1, 1, 1});
    auto* body = go->AddComponent<platform::Rigidbody>();
    body->SetKinematic(true);
    // Gives the body a place to move from; the velocity below comes from the difference between
    // two steps.
    Step();
    go->GetTransform()->SetPosition({0, 0.1f, 0});
    Step();
    EXPECT_EQ(go->GetTransform()->Position(), glm::vec3(0, 0.1f, 0));
    // 0.1 units in one 0.02 s step is 5 units per second.
    EXPECT_NEAR(body->Velocity().y, 5.0f, 1e-3f);
    EXPECT_EQ(go->GetComponent<platform::Collider>()->AttachedRigidbody(), body);
}

TEST_F(PhysicsTest, SwitchingTheRigidbodyOffMakesItsColliderKinematic) {
    GameObject* go = Object("stone", {0, 5, 0});
    auto* collider = Sphere(go, 0.1f);
    auto* body = go->AddComponent<platform::Rigidbody>();
    Step(5);
    const float fallen = go->GetTransform()->Position().y;
    EXPECT_LT(fallen, 5.0f);
    // Without an enabled Rigidbody the collider reports none attached, and gravity no longer acts
    // on it. The exact comparison below holds because nothing writes the transform any more.
    body->SetEnabled(false);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    Step(5);
    EXPECT_EQ(go->GetTransform()->Position().y, fallen);
}

// Bodies the simulation does not move keep the contacts of the step they
// last moved in; one moved by code onto the other must still touch it.
TEST_F(PhysicsTest, RestingCollidersMovedByCodeIntoContactTouch) {
    // The top of the ground is at y = 0, so the crate starts 0.03 above it. Neither object has a
    // Rigidbody.
    GameObject* ground = Object("ground", {0, -0.5f, 0});
    Box(ground, {10, 1, 10});
    // A hair above the ground: near enough for the broadphase, not touching.
    GameObject* crate = Object("crate", {0, 0.53f, 0});
    Box(crate, {1, 1, 1});
    ContactRecorder* crateLog = Record(crate);
    Step(30);
    ASSERT_TRUE(crateLog->collisions.empty());
    // Puts the crate's bottom exactly on the ground's top. Thirty further steps at rest must not
    // report the enter again.
    crate->GetTransform()->SetPosition({0, 0.5f, 0});
    Step(30);
    ASSERT_EQ(crateLog->collisions.size(), 1u) << "one enter for a pair that comes to rest";
    EXPECT_EQ(crateLog->collisions[0].collider->GetGameObject(), ground);
    EXPECT_GT(crateLog->collisions[0].GetContact(0).normal.y, 0.5f);
}

// --- queries --------------------------------------------------------------

TEST_F(PhysicsTest, RaycastReturnsTheClosestSolidColliderAndSkipsTriggers) {
    GameObject* zone = Object("zone", {0, 0, 2});
    auto* zoneBox = Box(zone, {1, 1, 1}, true);
    GameObject* near = Object("near", {0, 0, 5});
    auto* nearBox = Box(near, {1, 1, 1});
    Box(Object("far", {0, 0, 8}), {1, 1, 1});
    Step();
    platform::RaycastHit hit;
    // The direction has length 2 on purpose: the distance still comes back in world units, 4.5 to
    // the near box's front face, not as a multiple of the vector.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 2}, 20.0f, hit));
    EXPECT_EQ(hit.collider, nearBox);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // With triggers included the zone, whose front is at z = 1.5, comes before the near box.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit, true));
    EXPECT_EQ(hit.collider, zoneBox);
    // The ray ends at 4, short of the solid box at 4.5, and the trigger on its way does not count.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit));
}

TEST_F(PhysicsTest, OverlapSphereFindsTheCollidersItTouches) {
    auto* a = Sphere(Object("a", {1, 0, 0}), 0.5f);
    auto* zone = Box(Object("zone", {-1, 0, 0}), {1, 1, 1}, true);
    Sphere(Object("out", {4, 0, 0}), 0.5f);
    Step();
    std::vector<platform::Collider*> found;
    physics.OverlapSphere({0, 0, 0}, 0.8f, found);
    EXPECT_EQ(found, (std::vector<platform::Collider*>{a}));
    // The list still holds a from the first query and must be replaced, not added to, or a would
    // appear twice. The sphere reaches x = 0.5 and x = -0.5, where the two colliders begin, but
    // not 3.5, where the third one does.
    physics.OverlapSphere({0, 0, 0}, 0.8f, found, true);
    EXPECT_EQ(found, (std::vector<platform::Collider*>{a, zone}));
}

}  // namespace
}  // namespace physics_test
