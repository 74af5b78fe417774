// The shot cycle of the weapons: the first countdown after enabling is 1 s, a
// magazine of n gives n shots then one AmmoOuted and silence, a target gone
// at the end of a countdown costs nothing, a chosen target restarts the
// countdown only while enabled; straight shots leave the muzzle and fly level.
#include <cmath>

#include <gtest/gtest.h>

#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;

namespace {

constexpr const char* kRifle = R"({"_minTimeBetweenShoot": 0.25, "_maxTimeBetweenShoot": 0.25, "Damage": 1,
                                   "Bullet": {"asset": "templates/weapons/RifleBullet.json"}})";

// A friendly rifleman at the origin facing an enemy 8 m away along +z (each
// can shoot the other), both with their weapons off and no targets yet.
struct Duel {
    Duel() {
        shooter = s.Soldier<RifleM1>("Rifleman", {0, 0, 0}, AmmoType::Friend, 3, kRifle);
        enemy = s.Soldier<RifleM1>("Enemy", {0.5f, 0, 8}, AmmoType::Enemy, 3, kRifle);
        s.Wake();
        shooter.weapon->AmmoOuted.Add(this, [this] { ++ammoOuted; });
    }
    /// Aims the rifleman at the enemy and switches its weapon on.
    void Engage() {
        shooter.bot->SetTarget(enemy.bot);
        shooter.weapon->SetEnabled(true);
    }
    int Shots() const { return s.Count("RifleBullet"); }

    WeaponsScene s;
    Armed shooter, enemy;
    int ammoOuted = 0;
};

class WeaponTest : public testing::Test, protected Duel {};

TEST_F(WeaponTest, TheFirstCountdownAfterEnablingIsOneSecondWhateverThePauses) {
    Engage();
    EXPECT_FLOAT_EQ(shooter.weapon->ShotTimer().TimeLeft(), 1.0f);
    s.Seconds(0.95f);
    EXPECT_EQ(Shots(), 0);
    s.Seconds(0.1f);
    EXPECT_EQ(Shots(), 1);
    // Again after a spell off: the countdown kept its value while off, and
    // enabling starts it at 1 s once more.
    shooter.weapon->SetEnabled(false);
    s.Seconds(2.0f);
    shooter.weapon->SetEnabled(true);
    EXPECT_FLOAT_EQ(shooter.weapon->ShotTimer().TimeLeft(), 1.0f);
}

TEST_F(WeaponTest, AMagazineOfNGivesNShotsThenAmmoOutedOnceAndSilence) {
    Engage();
    s.Seconds(1.0f + 3 * 0.25f + 0.1f);  // the first shot, two more, and the empty click
    EXPECT_EQ(shooter.magazine->LastBulletCount(), 0);
    EXPECT_EQ(ammoOuted, 1);
    EXPECT_FLOAT_EQ(shooter.weapon->ShotTimer().TimeLeft(), 0.0f) << "the countdown stays stopped";
    const float hurt = enemy.health->LastHealth();
    s.Seconds(3.0f);
    EXPECT_EQ(ammoOuted, 1) << "silence after the one AmmoOuted";
    EXPECT_EQ(enemy.health->LastHealth(), hurt) << "no shot without rounds";
    EXPECT_EQ(enemy.health->LastHealth(), 97.0f) << "three hits of 1";

    // Reloaded and given a target again, it fires n shots again.
    shooter.weapon->ReloadWeapon();
    EXPECT_EQ(shooter.magazine->LastBulletCount(), 3);
    shooter.bot->SetTarget(enemy.bot);
    s.Seconds(3 * 0.25f + 0.1f);
    EXPECT_EQ(shooter.magazine->LastBulletCount(), 0);
    EXPECT_EQ(ammoOuted, 1) << "the empty click comes at the next expiry";
    s.Seconds(0.25f);
    EXPECT_EQ(ammoOuted, 2);
}

TEST_F(WeaponTest, ATargetGoneAtTheEndOfTheCountdownCostsNothingAndStartsNoCountdown) {
    struct Case {
        const char* how;
        bool destroy;  // else switched off, as a fallen enemy back in its pool
    };
    for (const Case k : {Case{"destroyed", true}, Case{"switched off", false}}) {
        Duel t;
        t.Engage();
        t.s.Seconds(0.5f);
        if (k.destroy) t.s.world.Destroy(t.enemy.go);
        else t.enemy.go->SetActive(false);
        t.s.Seconds(1.0f);
        EXPECT_EQ(t.shooter.magazine->LastBulletCount(), 3) << k.how;
        EXPECT_EQ(t.Shots(), 0) << k.how;
        EXPECT_EQ(t.ammoOuted, 0) << k.how;
        EXPECT_FLOAT_EQ(t.shooter.weapon->ShotTimer().TimeLeft(), 0.0f) << k.how << ": the weapon stays quiet";
    }
}

TEST_F(WeaponTest, AChosenTargetRestartsTheCountdownOnlyWhileEnabled) {
    shooter.bot->SetTarget(enemy.bot);
    EXPECT_FLOAT_EQ(shooter.weapon->ShotTimer().TimeLeft(), 0.0f) << "a switched-off weapon ignores it";
    shooter.weapon->SetEnabled(true);
    s.Seconds(0.5f);
    shooter.bot->SetTarget(enemy.bot);
    EXPECT_FLOAT_EQ(shooter.weapon->ShotTimer().TimeLeft(), 0.25f) << "a fresh pause from the weapon's bounds";
}

TEST_F(WeaponTest, AStraightShotLeavesTheMuzzleAndFliesLevelAtTheTarget) {
    Engage();
    ASSERT_TRUE(s.StepUntil([&] { return Shots() == 1; }, 2.0f));
    platform::GameObject* bullet = s.world.FindObject("RifleBullet");
    const glm::vec3 at = bullet->GetTransform()->Position();
    const glm::vec3 forward = bullet->GetTransform()->Forward();
    EXPECT_NEAR(at.y, kMuzzle.y, 1e-4f) << "muzzle height";
    EXPECT_GT(glm::length(glm::vec2(at.x, at.z)), 0.45f) << "out of the shooter's body (radius 0.4)";
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << "level";
    const glm::vec3 toEnemy = glm::normalize(glm::vec3(0.5f, 0, 8) - at * glm::vec3(1, 0, 1));
    EXPECT_GT(glm::dot(forward, toEnemy), 0.999f) << "aimed from the muzzle at the enemy";
    EXPECT_NEAR(shooter.go->GetTransform()->Forward().y, 0.0f, 1e-5f) << "the shooter turned without tilting";
    EXPECT_EQ(shooter.magazine->LastBulletCount(), 2);
    ASSERT_TRUE(s.StepUntil([&] { return enemy.health->LastHealth() < 100.0f; }, 1.0f));
    EXPECT_EQ(shooter.health->LastHealth(), 100.0f) << "the shooter is never hit by its own bullet";
}

}  // namespace
