// Projectiles on a small range: bullets hurt only the other side, stop at the
// first thing in their way (at any speed), never hit their shooter and are
// gone 0.1 s after touching anything; shells bounce off their own side and
// walls and explode on an enemy or on grass; nothing lives for ever.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;

namespace {

constexpr float kBulletHeight = 1.2f;

// ----- small-calibre bullets ---------------------------------------------------

struct BulletCase {
    const char* name;
    const char* hit;     // what stands in the way: "Enemy", "Friend" or "Wall"
    bool hurts;          // the bullet (a friendly one) deals its damage
};

class BulletHitTest : public testing::TestWithParam<BulletCase> {};

TEST_P(BulletHitTest, FirstContactSpendsTheBulletWhichGoesAPointOneSecondLater) {
    const BulletCase& k = GetParam();
    WeaponsScene s;
    Health* soldier = nullptr;
    if (std::string(k.hit) == "Wall") s.Wall("Wall", {0, 1, 6}, {4, 2, 0.3f});
    else soldier = s.Target(k.hit, {0, 0, 6}, std::string(k.hit) == "Enemy" ? AmmoType::Enemy : AmmoType::Friend, 10);
    s.Wake();
    auto* bullet = s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, 0}, {0, 0, 1}, 4, AmmoType::Friend);
    bullet->Speed = 200;  // four metres per physics step: the path test must catch the soldier

    ASSERT_TRUE(s.StepUntil([&] { return bullet->Spent(); }, 1.0f)) << "the bullet touched nothing";
    EXPECT_NEAR(bullet->GetTransform()->Position().z, std::string(k.hit) == "Wall" ? 5.85f : 5.6f, 0.05f)
        << "it stops on the surface it reached";
    if (soldier) {
        EXPECT_EQ(soldier->LastHealth(), k.hurts ? 6.0f : 10.0f);
    }
    EXPECT_EQ(s.Count("BulletImpact"), k.hurts ? 1 : 0) << "an impact only where a soldier was hurt";

    s.Seconds(0.05f);
    EXPECT_EQ(s.Count("RifleBullet"), 1) << "still there within 0.1 s";
    s.Seconds(0.08f);
    EXPECT_EQ(s.Count("RifleBullet"), 0) << "destroyed 0.1 s after the contact";
    if (soldier) {
        EXPECT_EQ(soldier->LastHealth(), k.hurts ? 6.0f : 10.0f) << "damage is dealt once";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, BulletHitTest,
                         testing::Values(BulletCase{"EnemySoldier", "Enemy", true},
                                         BulletCase{"OwnSideSoldier", "Friend", false},
                                         BulletCase{"Wall", "Wall", false}),
                         [](const testing::TestParamInfo<BulletCase>& p) { return std::string(p.param.name); });

TEST(BulletTest, HurtsOnlyTheNearestOfTwoSoldiersCrossedInOneStep) {
    WeaponsScene s;
    Health* near = s.Target("Near", {0, 0, 3}, AmmoType::Enemy, 10);
    Health* far = s.Target("Far", {0, 0, 4.5f}, AmmoType::Enemy, 10);
    s.Wake();
    auto* bullet = s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, 0}, {0, 0, 1}, 4, AmmoType::Friend);
    bullet->Speed = 300;  // both soldiers lie within one step
    s.Seconds(0.5f);
    EXPECT_EQ(near->LastHealth(), 6.0f);
    EXPECT_EQ(far->LastHealth(), 10.0f) << "a spent bullet hurts nobody behind its first soldier";
}

TEST(BulletTest, NeverHitsTheSoldierThatFiredItEvenWhenItsPathCrossesTheBody) {
    WeaponsScene s;
    // The shooter counts as the other side here, so a hit would show.
    Health* shooter = s.Target("Shooter", {0, 0, 0}, AmmoType::Enemy, 10);
    Health* enemy = s.Target("Enemy", {0, 0, 5}, AmmoType::Enemy, 10);
    s.Wake();
    // From behind the shooter (a muzzle on the far side of a turning body),
    // and from inside it.
    for (const float start : {-1.5f, -0.2f})
        s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, start}, {0, 0, 1}, 2, AmmoType::Friend,
                                   shooter->GetGameObject());
    s.Seconds(0.5f);
    EXPECT_EQ(shooter->LastHealth(), 10.0f);
    EXPECT_EQ(enemy->LastHealth(), 6.0f) << "the bullet flew on through its shooter to the enemy";
}

TEST(BulletTest, ABulletThatTouchesNothingIsDestroyedWhenItsLifetimeEnds) {
    WeaponsScene s;
    s.Wake();
    auto* bullet = s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, 0}, {0, 0, 1}, 4, AmmoType::Friend);
    const float lifetime = bullet->Lifetime();
    ASSERT_GT(lifetime, 0.0f);
    s.Seconds(lifetime - 0.1f);
    EXPECT_EQ(s.Count("RifleBullet"), 1);
    s.Seconds(0.2f);
    EXPECT_EQ(s.Count("RifleBullet"), 0);
}

TEST(BulletTest, ImpactEffectsGoAwayByThemselves) {
    WeaponsScene s;
    s.Target("Enemy", {0, 0, 3}, AmmoType::Enemy, 100);
    s.Wake();
    s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, 0}, {0, 0, 1}, 4, AmmoType::Friend);
    ASSERT_TRUE(s.StepUntil([&] { return s.Count("BulletImpact") == 1; }, 1.0f));
    EXPECT_TRUE(s.StepUntil([&] { return s.Count("BulletImpact") == 0; }, 2.0f));
}

TEST(BulletTest, ReducedByAnObstacleItDealsTheReducedDamage) {
    WeaponsScene s;
    Health* enemy = s.Target("Enemy", {0, 0, 4}, AmmoType::Enemy, 10);
    s.Wake();
    auto* bullet = s.Fire<SmallCaliberBullet>(kRifleBullet, {0, kBulletHeight, 0}, {0, 0, 1}, 4, AmmoType::Friend);
    bullet->ReduceDamageByObstacle(0.5f);
    s.Seconds(0.5f);
    EXPECT_EQ(enemy->LastHealth(), 8.0f);
}

// ----- bazooka shells ------------------------------------------------------------

TEST(ShellTest, BouncesOffItsOwnSideAndOffWallsWithoutExploding) {
    struct Case {
        const char* what;
        bool soldier;
    };
    for (const Case k : {Case{"own-side soldier", true}, Case{"wall", false}}) {
        WeaponsScene s;
        Health* own = k.soldier ? s.Target("Own", {0, 0, 3}, AmmoType::Friend, 10) : nullptr;
        if (!k.soldier) s.Wall("Wall", {0, 1, 3}, {4, 2, 0.3f});
        s.Wake();
        auto* shell = s.Fire<BazookaShell>(kShell, {0, 1, 0}, {0, 0, 12}, 5, AmmoType::Friend);
        auto* body = shell->GetComponent<platform::Rigidbody>();
        ASSERT_TRUE(s.StepUntil([&] { return body->Velocity().z < 0.0f; }, 1.0f)) << k.what << ": no bounce";
        EXPECT_FALSE(shell->Exploded()) << k.what;
        EXPECT_EQ(s.Count("BazookaShell"), 1) << k.what;
        EXPECT_EQ(s.Count("ShellExplosion"), 0) << k.what;
        if (own) {
            EXPECT_EQ(own->LastHealth(), 10.0f) << k.what;
        }
    }
}

TEST(ShellTest, ExplodesOnAnEnemyHurtingIt) {
    WeaponsScene s;
    Health* enemy = s.Target("Enemy", {0, 0, 3}, AmmoType::Enemy, 10);
    s.Wake();
    s.Fire<BazookaShell>(kShell, {0, 1, 0}, {0, 0, 12}, 5, AmmoType::Friend);
    // An exploded shell is gone at the end of its frame: watch its explosion.
    ASSERT_TRUE(s.StepUntil([&] { return s.Count("ShellExplosion") == 1; }, 1.0f));
    EXPECT_EQ(enemy->LastHealth(), 5.0f);
    EXPECT_EQ(s.Count("BazookaShell"), 0) << "destroyed at once";
}

TEST(ShellTest, ExplodesOnGrassHurtingNobody) {
    WeaponsScene s;
    Health* bystander = s.Target("Bystander", {1.5f, 0, 3}, AmmoType::Enemy, 10);
    s.Wall("Ground", {0, -0.5f, 0}, {40, 1, 40});
    s.GrassPatch("Grass", {0, 0.05f, 3}, {2, 0.1f, 2});
    s.Wake();
    s.Fire<BazookaShell>(kShell, {0, 1, 0}, {0, 0, 3}, 5, AmmoType::Friend);
    ASSERT_TRUE(s.StepUntil([&] { return s.Count("ShellExplosion") == 1; }, 2.0f));
    EXPECT_EQ(bystander->LastHealth(), 10.0f);
    EXPECT_EQ(s.Count("BazookaShell"), 0);
}

TEST(ShellTest, AShellLobbedIntoNothingIsDestroyedWhenItsLifetimeEnds) {
    WeaponsScene s;
    s.Wake();
    auto* shell = s.Fire<BazookaShell>(kShell, {0, 1, 0}, {0, 5, 5}, 5, AmmoType::Friend);
    const float lifetime = shell->Lifetime();
    s.Seconds(lifetime - 0.1f);
    EXPECT_EQ(s.Count("BazookaShell"), 1);
    s.Seconds(0.2f);
    EXPECT_EQ(s.Count("BazookaShell"), 0);
}

}  // namespace
