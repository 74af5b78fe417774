// The bazooka's arc: the launch speed that lands a shell at the target's
// distance (at 45° the square root of |g|·d), finite where the formula has
// no value, a shell that really lands on the target, and a magazine that
// never empties.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "weapons/Bazooka.h"
#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;

namespace {

constexpr float kG = -9.81f;

constexpr const char* kBazooka = R"({"_minTimeBetweenShoot": 2, "_maxTimeBetweenShoot": 2, "Damage": 30,
                                     "_angleInDegrease": 45,
                                     "Bullet": {"asset": "templates/weapons/BazookaShell.json"}})";

TEST(BazookaTest, AtFortyFiveDegreesTheSpeedIsTheRootOfGravityTimesDistance) {
    for (const float d : {0.5f, 1.0f, 7.5f, 30.0f, 250.0f}) {
        WeaponsScene s;
        Armed gunner = s.Soldier<Bazooka>("Gunner", {0, 0, 0}, AmmoType::Friend, 1, kBazooka);
        platform::GameObject* mark = s.Object("Mark", kMuzzle + glm::vec3(d * 0.6f, -1.2f, d * 0.8f));
        s.Wake();
        const float speed = static_cast<Bazooka*>(gunner.weapon)->CalculateProjectileTrajectory(*mark->GetTransform());
        const float expected = std::sqrt(9.81f * d);
        EXPECT_NEAR(speed / expected, 1.0f, 1e-4f) << "distance " << d << " (the height difference is ignored)";
    }
}

struct SpeedCase {
    const char* name;
    float distance, degrees;
    float expected;  // NaN: the landing formula itself
};

class LaunchSpeedTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(LaunchSpeedTest, IsFiniteAndLandsAtTheDistanceWhereThatIsPossible) {
    const SpeedCase& k = GetParam();
    const float speed = BazookaLaunchSpeed(k.distance, k.degrees, kG);
    ASSERT_TRUE(std::isfinite(speed));
    EXPECT_GE(speed, 0.0f);
    const float theta = k.degrees * 3.1415927f / 180.0f;
    const float expected = std::isnan(k.expected) ? std::sqrt(9.81f * k.distance / std::abs(std::sin(2 * theta)))
                                                  : k.expected;
    EXPECT_NEAR(speed, expected, 1e-4f * std::max(1.0f, expected));
}

constexpr float kFormula = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchSpeedTest,
    testing::Values(SpeedCase{"ThirtyDegrees", 10, 30, kFormula}, SpeedCase{"SixtyDegrees", 10, 60, kFormula},
                    SpeedCase{"DownwardThirty", 10, -30, kFormula},
                    // Target straight above or below: the limit as the distance shrinks.
                    SpeedCase{"ZeroDistance", 0, 45, 0.0f}, SpeedCase{"ZeroDistanceFlat", 0, 0, 0.0f},
                    // A flat or vertical launch never lands on level ground: the 45° speed.
                    SpeedCase{"FlatLaunch", 10, 0, std::sqrt(98.1f)},
                    SpeedCase{"VerticalLaunch", 10, 90, std::sqrt(98.1f)},
                    SpeedCase{"FlatBackwards", 10, 180, std::sqrt(98.1f)},
                    SpeedCase{"NotADistance", kFormula, 45, 0.0f}),
    [](const testing::TestParamInfo<SpeedCase>& p) { return std::string(p.param.name); });

TEST(BazookaTest, WithoutGravityTheShellNeedsNoSpeed) {
    EXPECT_EQ(BazookaLaunchSpeed(10, 45, 0.0f), 0.0f);
}

// A gunner 10 m from an enemy on open ground: the lobbed shell lands on the
// enemy and explodes there, and the bazooka's magazine never runs down.
TEST(BazookaTest, TheShellLandsOnTheTargetAndNoRoundIsSpent) {
    WeaponsScene s;
    s.Wall("Ground", {0, -0.5f, 0}, {60, 1, 60});
    Armed gunner = s.Soldier<Bazooka>("Gunner", {0, 0, 0}, AmmoType::Friend, 1, kBazooka);
    Armed enemy = s.Soldier<Bazooka>("Enemy", {2, 0, 10}, AmmoType::Enemy, 1, kBazooka);
    s.Wake();
    int ammoOuted = 0;
    gunner.weapon->AmmoOuted.Add(&ammoOuted, [&] { ++ammoOuted; });
    gunner.bot->SetTarget(enemy.bot);
    gunner.weapon->SetEnabled(true);
    ASSERT_TRUE(s.StepUntil([&] { return enemy.health->LastHealth() < 100.0f; }, 3.0f)) << "the shell missed";
    EXPECT_EQ(enemy.health->LastHealth(), 70.0f);
    EXPECT_EQ(s.Count("ShellExplosion"), 1);
    s.Seconds(6.0f);
    EXPECT_LE(enemy.health->LastHealth(), 10.0f) << "it kept firing, hitting every time";
    EXPECT_EQ(gunner.magazine->LastBulletCount(), 1);
    EXPECT_EQ(ammoOuted, 0);
}

TEST(BazookaTest, AnEmptyMagazineOfSizeZeroRaisesAmmoOuted) {
    WeaponsScene s;
    Armed gunner = s.Soldier<Bazooka>("Gunner", {0, 0, 0}, AmmoType::Friend, 0, kBazooka);
    Armed enemy = s.Soldier<Bazooka>("Enemy", {0, 0, 10}, AmmoType::Enemy, 1, kBazooka);
    s.Wake();
    int ammoOuted = 0;
    gunner.weapon->AmmoOuted.Add(&ammoOuted, [&] { ++ammoOuted; });
    gunner.bot->SetTarget(enemy.bot);
    gunner.weapon->SetEnabled(true);
    s.Seconds(1.1f);
    EXPECT_EQ(ammoOuted, 1);
    EXPECT_EQ(s.Count("BazookaShell"), 0);
}

}  // namespace
