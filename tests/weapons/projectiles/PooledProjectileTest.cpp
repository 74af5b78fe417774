// Projectiles and impacts from the template pool: a fight fought with pooled
// copies goes exactly as one that copies a template for every shot, from far
// fewer copies, and a copy taken again starts as a new one (not spent, not
// exploded, at rest, without its last shooter).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/data/Json.h"
#include "platform/data/TemplatePool.h"
#include "platform/physics/Collider.h"
#include "weapons/Bazooka.h"
#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;

namespace {

struct FightCase {
    const char* name;
    bool bazooka;
};

struct Fight {
    std::vector<float> health;  ///< the enemy's, every frame
    int impacts = 0;            ///< impact and explosion effects seen appearing
    std::size_t copies = 0;     ///< pooled copies of the projectile at the end
};

// A gunner 10 m from an enemy on open ground, firing for eight seconds.
Fight RunFight(const FightCase& k, bool pooled) {
    WeaponsScene s;
    std::unique_ptr<platform::TemplatePool> pool;
    if (pooled) pool = std::make_unique<platform::TemplatePool>(s.world);
    s.Wall("Ground", {0, -0.5f, 0}, {60, 1, 60});
    const std::string fields = k.bazooka ? R"({"_minTimeBetweenShoot": 0.7, "_maxTimeBetweenShoot": 0.7, "Damage": 3,
                                               "Bullet": {"asset": "templates/weapons/BazookaShell.json"}})"
                                         : R"({"_minTimeBetweenShoot": 0.2, "_maxTimeBetweenShoot": 0.2, "Damage": 1,
                                               "Bullet": {"asset": "templates/weapons/RifleBullet.json"}})";
    Armed gunner = k.bazooka ? s.Soldier<Bazooka>("Gunner", {0, 0, 0}, AmmoType::Friend, 100, fields)
                             : s.Soldier<RifleM1>("Gunner", {0, 0, 0}, AmmoType::Friend, 100, fields);
    Armed enemy = s.Soldier<RifleM1>("Enemy", {1, 0, 10}, AmmoType::Enemy, 1, fields, 1000);
    s.Wake();
    gunner.bot->SetTarget(enemy.bot);
    gunner.weapon->SetEnabled(true);
    Fight f;
    std::size_t shown = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        s.Frames(1);
        f.health.push_back(enemy.health->LastHealth());
        const std::size_t now = s.world.FindComponents<Lifetime>().size();
        if (now > shown) f.impacts += static_cast<int>(now - shown);
        shown = now;
    }
    if (pool) f.copies = pool->Copies(s.Assets().LoadTemplate(k.bazooka ? kShell : kRifleBullet));
    return f;
}

class PooledFightTest : public testing::TestWithParam<FightCase> {};

TEST_P(PooledFightTest, GoesAsAFightThatCopiesEveryShotFromAFewCopies) {
    const Fight plain = RunFight(GetParam(), false);
    const Fight pooled = RunFight(GetParam(), true);
    ASSERT_LT(plain.health.back(), 1000.0f) << "the gunner hit nothing";
    EXPECT_EQ(pooled.health, plain.health) << "the same hits in the same frames";
    EXPECT_EQ(pooled.impacts, plain.impacts);
    EXPECT_GT(pooled.impacts, 5);
    EXPECT_LE(pooled.copies, 3u) << "every shot after the first few flies in a copy given back before";
}

INSTANTIATE_TEST_SUITE_P(Weapons, PooledFightTest,
                         testing::Values(FightCase{"Rifle", false}, FightCase{"Bazooka", true}),
                         [](const testing::TestParamInfo<FightCase>& p) { return std::string(p.param.name); });

TEST(PooledProjectileTest, ACopyTakenAgainStartsAsANewProjectile) {
    WeaponsScene s;
    platform::TemplatePool pool(s.world);
    Health* shooter = s.Target("Shooter", {0, 0, -2}, AmmoType::Friend, 10);
    Health* enemy = s.Target("Enemy", {0, 0, 3}, AmmoType::Enemy, 10);
    s.Wall("Ground", {0, -0.5f, 0}, {40, 1, 40});
    s.Wake();

    // A bullet spent on the enemy, and a shell exploded on it.
    const platform::Template& rifle = s.Assets().LoadTemplate(kRifleBullet);
    const platform::Template& shellTpl = s.Assets().LoadTemplate(kShell);
    auto* bullet = pool.Take(rifle, nullptr, {0, 1.2f, 0}, glm::quat(1, 0, 0, 0))->GetComponent<SmallCaliberBullet>();
    bullet->SetDamage(2, AmmoType::Friend);
    bullet->SetShooter(shooter->GetGameObject());
    bullet->GetTransform()->LookAt({0, 1.2f, 1});
    auto* shell = pool.Take(shellTpl, nullptr, {0, 1, 0}, glm::quat(1, 0, 0, 0))->GetComponent<BazookaShell>();
    shell->SetDamage(3, AmmoType::Friend);
    shell->SetShooter(shooter->GetGameObject());
    shell->GetComponent<platform::Rigidbody>()->SetVelocity({0, 0, 10});
    ASSERT_TRUE(s.StepUntil([&] { return pool.Parked(rifle) == 1 && pool.Parked(shellTpl) == 1; }, 2.0f));
    EXPECT_EQ(enemy->LastHealth(), 5.0f);

    auto* bullet2 = pool.Take(rifle, nullptr, {0, 1.2f, 0}, glm::quat(1, 0, 0, 0))->GetComponent<SmallCaliberBullet>();
    auto* shell2 = pool.Take(shellTpl, nullptr, {5, 1, 0}, glm::quat(1, 0, 0, 0))->GetComponent<BazookaShell>();
    ASSERT_EQ(bullet2, bullet);
    ASSERT_EQ(shell2, shell);
    EXPECT_FALSE(bullet2->Spent());
    EXPECT_FALSE(shell2->Exploded());
    EXPECT_EQ(bullet2->Shooter(), nullptr);
    EXPECT_EQ(shell2->Shooter(), nullptr);
    EXPECT_EQ(bullet2->GetComponent<platform::Collider>()->Owner(), nullptr);
    EXPECT_EQ(bullet2->GetComponent<platform::Collider>()->Layer(), "Default") << "the template's layer";
    EXPECT_EQ(bullet2->GetDamage(), 0.0f) << "the template's damage";
    EXPECT_EQ(shell2->GetComponent<platform::Rigidbody>()->Velocity(), glm::vec3(0.0f)) << "at rest";

    // And flies as the first one did.
    bullet2->SetDamage(2, AmmoType::Friend);
    bullet2->GetTransform()->LookAt({0, 1.2f, 1});
    ASSERT_TRUE(s.StepUntil([&] { return bullet2->Spent(); }, 1.0f));
    EXPECT_EQ(enemy->LastHealth(), 3.0f);
}

// The copies made ready at load for a gunner's rifle bullets (lifetime 3 s)
// and their impacts (0.6 s): bounded by the lifetime over the shortest pause,
// or by fewer shots in flight when the weapon says so.
struct PrepareCase {
    const char* name;
    float pause;         // _minTimeBetweenShoot
    int inFlight;        // _shotsInFlight
    std::size_t shots;   // per soldier
    std::size_t impacts; // per soldier
};

class PrepareShotsTest : public testing::TestWithParam<PrepareCase> {};

TEST_P(PrepareShotsTest, MakesReadyWhatThreeGunnersCanHaveAliveAtOnce) {
    const PrepareCase& k = GetParam();
    WeaponsScene s;
    platform::TemplatePool pool(s.world);
    platform::Json fields{{"_minTimeBetweenShoot", k.pause}, {"_maxTimeBetweenShoot", k.pause},
                          {"_shotsInFlight", k.inFlight}, {"Bullet", {{"asset", kRifleBullet}}}};
    const platform::Template soldier(
        s.Assets(), platform::Json{{"name", "Gunner"}, {"components", {{{"type", "RifleM1"}, {"fields", fields}}}}});
    Weapon::PrepareShots(s.world, soldier, 3);
    const platform::Template& bullet = s.Assets().LoadTemplate(kRifleBullet);
    // Asked for in play (no scene loaded in the frame): a few copies a frame,
    // so that no frame grows long with them.
    EXPECT_EQ(pool.Parked(bullet), 0u);
    for (int frame = 0; frame < 1000 && pool.Pending() > 0; ++frame) {
        const std::size_t before = pool.Pending();
        s.world.Step(1.0f / 60.0f);
        EXPECT_LE(before - pool.Pending(), 2u) << "copies made in frame " << frame;
    }
    EXPECT_EQ(pool.Pending(), 0u);
    EXPECT_EQ(pool.Parked(bullet), 3 * k.shots);
    EXPECT_EQ(pool.Parked(s.Assets().LoadTemplate("templates/weapons/BulletImpact.json")), 3 * k.impacts);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, PrepareShotsTest,
    testing::Values(PrepareCase{"ByLifetime", 0.8f, 0, 4, 5},           // 3 / 0.8; 3.6 / 0.8
                    PrepareCase{"FewerInFlight", 0.8f, 2, 2, 3},        // two in flight, one more ended since
                    PrepareCase{"NeverAboveLifetime", 0.8f, 10, 4, 5},  // a field past the lifetime's bound
                    PrepareCase{"ZeroPauseIsAFrame", 0.0f, 0, 64, 64}),  // 180 frames, capped for absurd data
    [](const testing::TestParamInfo<PrepareCase>& p) { return std::string(p.param.name); });

}  // namespace
