// The range scene, headless, with the real templates: the soldiers' rifle and
// submachine-gun bullets hurt only the other side and are gone 0.1 s after
// touching a wall or a soldier of their own side; a bazooka shell bounces off
// its own side and explodes on an enemy and on the grass; the reload place
// feeds a soldier that queued there and sends it back to the friendly line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessGame.h"
#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/Template.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"
#include "units/Ammunition.h"
#include "units/Bot.h"
#include "units/BotMovement.h"
#include "units/Health.h"
#include "weapons/Bazooka.h"
#include "weapons/Bullet.h"
#include "weapons/ReloadQueue.h"
#include "weapons/Weapon.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kBullet = "templates/weapons/RifleBullet.json";
constexpr const char* kShell = "templates/weapons/BazookaShell.json";

class RangeWeaponsTest : public testing::Test {
protected:
    void SetUp() override { run.Frames(1); }  // the drill deploys the soldiers before the first frame

    platform::World& World() { return run.World(); }
    Bot* Soldier(const char* name) {
        platform::GameObject* go = World().FindObject(name);
        return go ? go->GetComponent<Bot>() : nullptr;
    }
    Health* HealthOf(const char* name) { return Soldier(name)->HealthPublic(); }
    /// Holds every soldier's fire and lets the shots in flight land, so only
    /// the test's own projectiles fly.
    void CeaseFire() {
        for (Weapon* w : World().FindComponents<Weapon>()) w->SetEnabled(false);
        Seconds(0.5f);
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        return run.StepUntil(done, seconds);
    }
    void Seconds(float seconds) {
        StepUntil([] { return false; }, seconds);
    }

    /// A projectile of `side` from the template, at `at`, facing along `forward`
    /// (a shell also flies with it as its velocity), fired by `shooter`.
    template <class B>
    platform::Ref<B> Fire(const char* path, glm::vec3 at, glm::vec3 forward, float damage, AmmoType side,
                          Bot* shooter = nullptr) {
        const platform::Template& tpl = run.GetGame().Assets().LoadTemplate(path);
        platform::GameObject* go = platform::Instantiate(World(), tpl, nullptr, at, glm::quat(1, 0, 0, 0));
        go->GetTransform()->LookAt(at + glm::normalize(forward));
        B* b = go->GetComponent<B>();
        b->SetDamage(damage, side);
        if (shooter) b->SetShooter(shooter->GetGameObject());
        if (auto* body = go->GetComponent<platform::Rigidbody>()) body->SetVelocity(forward);
        return platform::Ref<B>(b);
    }
    int Count(const char* name) {
        int n = 0;
        for (platform::GameObject* root : World().Roots())
            if (root->Name() == name && !root->IsDestroying()) ++n;
        return n;
    }
    struct Flight {
        float spent = -1;  ///< seconds from the shot until the bullet was spent
        float gone = -1;   ///< seconds from then until it was destroyed
        glm::vec3 stop{0.0f};  ///< where it was spent
    };
    Flight Follow(const platform::Ref<SmallCaliberBullet>& bullet) {
        Flight f;
        float goneAt = -1;
        for (int i = 0; i < 120 && goneAt < 0; ++i) {
            run.Frames(1);
            const float t = static_cast<float>(i + 1) * kFrame;
            if (f.spent < 0 && bullet && bullet->Spent()) {
                f.spent = t;
                f.stop = bullet->GetTransform()->Position();
            }
            if (!bullet) goneAt = t;
        }
        f.gone = goneAt - f.spent;
        return f;
    }

    testsupport::HeadlessGame run{"Range", 11};
};

}  // namespace

TEST_F(RangeWeaponsTest, TheSoldiersBulletsHurtOnlyTheOtherSide) {
    std::vector<float> friendly, enemy;
    for (const char* name : {"Friend Rifleman", "Friend Gunner"}) friendly.push_back(HealthOf(name)->LastHealth());
    for (const char* name : {"Enemy Rifleman", "Enemy Gunner"}) enemy.push_back(HealthOf(name)->LastHealth());
    // Both sides fire at each other for a few seconds; friendly bullets crossing
    // their own line would show as friendly damage from friendly fire.
    int friendlyBullets = 0, enemyBullets = 0;
    for (int i = 0; i < 240; ++i) {
        run.Frames(1);
        for (SmallCaliberBullet* b : World().FindComponents<SmallCaliberBullet>())
            (b->Type == AmmoType::Friend ? friendlyBullets : enemyBullets) += 1;
    }
    EXPECT_GT(friendlyBullets, 0);
    EXPECT_GT(enemyBullets, 0);
    EXPECT_LT(HealthOf("Enemy Rifleman")->LastHealth() + HealthOf("Enemy Gunner")->LastHealth(), enemy[0] + enemy[1])
        << "friendly bullets hurt the enemies";
    EXPECT_LT(HealthOf("Friend Rifleman")->LastHealth() + HealthOf("Friend Gunner")->LastHealth(),
              friendly[0] + friendly[1])
        << "enemy bullets hurt the friendly soldiers";

    // A friendly bullet from behind a friendly soldier, straight through it:
    // no damage, spent on the body, gone 0.1 s later.
    CeaseFire();
    Bot* gunner = Soldier("Friend Gunner");
    const float before = gunner->HealthPublic()->LastHealth();
    const glm::vec3 at = gunner->GetTransform()->Position();
    auto own = Fire<SmallCaliberBullet>(kBullet, at + glm::vec3(0, 1.2f, -3), {0, 0, 1}, 10, AmmoType::Friend);
    const Flight f = Follow(own);
    ASSERT_GT(f.spent, 0.0f);
    EXPECT_NEAR(f.stop.z, at.z - 0.35f, 0.05f) << "it stopped on its own side's soldier";
    EXPECT_NEAR(f.gone, 0.1f, 1.5f * kFrame);
    EXPECT_EQ(gunner->HealthPublic()->LastHealth(), before) << "its own side takes no damage";
}

TEST_F(RangeWeaponsTest, ABulletThatHitsTheWallIsGoneAPointOneSecondLaterHurtingNobody) {
    CeaseFire();
    // From between the lines, level, over the enemy line into the far wall.
    auto bullet = Fire<SmallCaliberBullet>(kBullet, {0, 1.2f, 10}, {0, 0, 1}, 10, AmmoType::Friend);
    const Flight f = Follow(bullet);
    ASSERT_GT(f.spent, 0.0f);
    EXPECT_NEAR(f.stop.z, 12.75f, 0.05f) << "it stopped on the wall's face";
    EXPECT_NEAR(f.gone, 0.1f, 1.5f * kFrame);
    EXPECT_EQ(Count("BulletImpact"), 0) << "no soldier was hit";
}

TEST_F(RangeWeaponsTest, AShellBouncesOffItsOwnSideAndExplodesOnAnEnemyAndOnTheGrass) {
    CeaseFire();
    // Its own side: thrown at the friendly gunner from behind, it bounces back.
    Bot* gunner = Soldier("Friend Gunner");
    const glm::vec3 g = gunner->GetTransform()->Position();
    auto bouncing = Fire<BazookaShell>(kShell, g + glm::vec3(0, 1.0f, -2), {0, 0, 10}, 40, AmmoType::Friend);
    auto* body = bouncing->GetComponent<platform::Rigidbody>();
    ASSERT_TRUE(StepUntil([&] { return body->Velocity().z < 0.0f; }, 1.0f)) << "no bounce";
    EXPECT_FALSE(bouncing->Exploded());
    EXPECT_EQ(gunner->HealthPublic()->LastHealth(), gunner->HealthPublic()->FullHealth());
    World().Destroy(bouncing->GetGameObject());

    // An enemy: lobbed at 45° with the bazooka's speed from the friendly line.
    Bot* enemy = Soldier("Enemy Rifleman");
    const glm::vec3 from = Soldier("Friend Rifleman")->GetTransform()->Position() + glm::vec3(0, 1.2f, 0.6f);
    const glm::vec3 to = enemy->GetTransform()->Position();
    const glm::vec3 flat{to.x - from.x, 0, to.z - from.z};
    const float speed = BazookaLaunchSpeed(glm::length(flat), 45.0f, -9.81f);
    const float health = enemy->HealthPublic()->LastHealth();
    Fire<BazookaShell>(kShell, from, BazookaLaunchDirection(flat, 45.0f) * speed, 40, AmmoType::Friend);
    ASSERT_TRUE(StepUntil([&] { return Count("ShellExplosion") == 1; }, 3.0f)) << "the shell never exploded";
    EXPECT_EQ(enemy->HealthPublic()->LastHealth(), std::max(0.0f, health - 40.0f)) << "it exploded on the enemy";

    // The grass strip between the lines: dropped on it, it explodes hurting nobody.
    Seconds(2.0f);  // the first explosion's effect is gone
    ASSERT_EQ(Count("ShellExplosion"), 0);
    std::vector<float> all;
    for (Health* h : World().FindComponents<Health>()) all.push_back(h->LastHealth());
    Fire<BazookaShell>(kShell, {0, 2, 4}, {0, -1, 0}, 40, AmmoType::Friend);
    ASSERT_TRUE(StepUntil([&] { return Count("ShellExplosion") == 1; }, 2.0f)) << "the grass did not set it off";
    std::size_t i = 0;
    for (Health* h : World().FindComponents<Health>()) EXPECT_EQ(h->LastHealth(), all[i++]);
}

TEST_F(RangeWeaponsTest, TheReloadPlaceFeedsASoldierThatQueuedAndSendsItBackToTheLine) {
    auto* queue = World().FindObject("Reload Place")->GetComponent<ReloadQueue>();
    ASSERT_NE(queue, nullptr);
    ASSERT_NE(queue->Placement(), nullptr) << "the scene names the friendly line";
    auto* intake = platform::FindBelow(World().FindObject("Reload Place"), "Intake")
                       ->GetComponent<Velmor::IdleGame::StackPresenter>();
    ASSERT_TRUE(StepUntil([&] { return intake->Count() > 0; }, 5.0f)) << "the supply fills the table";

    Bot* rifleman = Soldier("Friend Rifleman");
    int reloaded = 0;
    rifleman->Reloaded.Add(&reloaded, [&] { ++reloaded; });
    // Leaving the line for the reload place, as the soldier's state does.
    rifleman->TargetPosition()->DropPosition();
    queue->AddBotToQueue(rifleman);
    EXPECT_EQ(rifleman->TargetPosition(), queue->ReloadPosition());
    ASSERT_TRUE(StepUntil([&] { return reloaded == 1; }, 10.0f)) << "the reload spot's zone never handed it a box";
    Velmor::IdleGame::CharacterPosition* back = rifleman->TargetPosition();
    ASSERT_NE(back, nullptr);
    bool inLine = false;
    for (const auto& p : queue->Placement()->Positions()) inLine = inLine || p.Get() == back;
    EXPECT_TRUE(inLine) << "sent back to a position of the friendly line";
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_FALSE(queue->ReloadPosition()->Employed());
}
