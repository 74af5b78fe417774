// How a dead soldier's body leaves: an enemy's rises, changes material and is
// switched off for reuse (and comes back whole); a friendly soldier's can no
// longer be healed and is destroyed. And the alternative hit volume.
#include <gtest/gtest.h>

#include <set>

#include "units/hub/SoldierKit.h"
#include "platform/present/Figure.h"
#include "platform/present/MeshRenderer.h"
#include "units/BotCollision.h"
#include "units/HealingZone.h"
#include "units/Killers.h"
#include "weapons/Bullet.h"

using namespace soldier_testing;

namespace {

// The two paths must differ, otherwise the material checks could not tell a dying body from a
// restored one.
constexpr const char* kDying = "materials/sandbox/Concrete.json";
constexpr const char* kUniform = "materials/sandbox/Uniform.json";

class KillerTest : public testing::Test {
protected:
    SoldierKit kit;
    platform::MeshRenderer* body = nullptr;
    platform::MeshRenderer* weapon = nullptr;
    platform::Transform* model = nullptr;

    /// A model figure with a body part and a weapon (a figure of its own),
    /// and the killer `K` on the root.
    template <class K>
    K* Body(Bot* bot) {
        // Call this before Wake, while the scene is still being built. The references are paths
        // made from the root's name: for "E" they are "E/Model" and "E/Model/Gun", so the names
        // given to the child objects here must match them. The pointers body, weapon and model are
        // filled on the way for the tests to inspect.
        platform::GameObject* root = bot->GetGameObject();
        platform::GameObject* figure = kit.s.Object("Model", {0, 0, 0}, root);
        figure->AddComponent<platform::Figure>();
        model = figure->GetTransform();
        body = kit.s.Add<platform::MeshRenderer>(kit.s.Object("Body", {0, 1, 0}, figure),
                                                 std::string(R"({"_material": {"asset": ")") + kUniform + "\"}}");
        platform::GameObject* gun = kit.s.Object("Gun", {0.3f, 1, 0.3f}, figure);
        gun->AddComponent<platform::Figure>();
        // The killer is given the Gun, not this renderer, so the tests see whether hiding the
        // weapon reaches the parts below it.
        weapon = kit.s.Object("Barrel", {0, 0, 0.3f}, gun)->AddComponent<platform::MeshRenderer>();
        const std::string path = root->Name();
        return kit.s.Add<K>(root, R"({"_model": {"ref": ")" + path + R"(/Model"}, "_targetMaterial": {"asset": ")" +
                                      kDying + R"("}, "_modelMeshRenderer": {"ref": ")" + path +
                                      R"(/Model"}, "_weaponMeshRenderer": {"ref": ")" + path + R"(/Model/Gun"}})");
    }
    // Tests compare the returned address with a renderer's material, which works because loading
    // the same path again yields the same object.
    const platform::Material* Material(const char* path) {
        return &kit.s.Assets().Load<platform::Material>(path);
    }
    void Wake() {
        kit.s.Wake();
        kit.s.Frames(1);
        kit.Take();
    }
};

}  // namespace

TEST_F(KillerTest, DeadEnemyRisesInTheDyingMaterialAndIsSwitchedOffNotDestroyed) {
    auto* e = kit.Soldier<Enemy>("E");
    Body<EnemyKiller>(e);
    Wake();
    e->DieNow();
    // No frame has passed since DieNow, so the weapon and the material must change within the call
    // itself, not with the first step of the rise.
    EXPECT_FALSE(weapon->Enabled());
    EXPECT_EQ(body->GetMaterial(), Material(kDying));
    kit.s.Seconds(0.5f);
    EXPECT_GT(model->Position().y, 1.0f);
    EXPECT_TRUE(e->GetGameObject()->ActiveSelf());
    // 0.5 and 0.55 seconds make 1.05, just past the end of the one-second rise. The object is then
    // off but not being destroyed, so it can be used again, and the model stays at the top, at a
    // height of 50.
    kit.s.Seconds(0.55f);
    EXPECT_FALSE(e->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(e->GetGameObject()->IsDestroying());
    EXPECT_NEAR(model->Position().y, 50.0f, 1e-3f);
}

// A reused enemy comes back whole, also when it was switched off and brought
// back before its last rise ended: that death's switch-off does not reach the
// new life.
class ReusedEnemyTest : public KillerTest, public testing::WithParamInterface<float> {};

TEST_P(ReusedEnemyTest, ComesBackWhole) {
    auto* e = kit.Soldier<Enemy>("E");
    Body<EnemyKiller>(e);
    Wake();
    e->DieNow();
    // After 1.5 seconds the rise is over and the enemy is already off, so the next line changes
    // nothing. After 0.5 it is cut short halfway, with the switch-off still to come.
    kit.s.Seconds(GetParam());
    e->GetGameObject()->SetActive(false);  // the pool takes it back (already off after a whole rise)
    e->ActivateBot();
    // These hold straight after ActivateBot, with no frame in between: the collider, the model's
    // place, the material and the weapon are all put back by the call.
    EXPECT_TRUE(e->Collider()->Enabled());
    EXPECT_EQ(model->LocalPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(body->GetMaterial(), Material(kUniform));
    EXPECT_TRUE(weapon->Enabled());
    // In the cut-short case the old rise had about 0.5 seconds to go. Waiting 1.5 would let a
    // leftover switch-off or movement show itself.
    kit.s.Seconds(1.5f);
    EXPECT_TRUE(e->GetGameObject()->ActiveSelf()) << "still in play";
    EXPECT_EQ(model->LocalPosition(), glm::vec3(0, 0, 0)) << "no rise left over";
}

INSTANTIATE_TEST_SUITE_P(Killers, ReusedEnemyTest, testing::Values(1.5f, 0.5f),
                         [](const testing::TestParamInfo<float>& p) {
                             return p.param > 1.0f ? std::string("AfterItWasSwitchedOff")
                                                   : std::string("SwitchedOffDuringItsRise");
                         });

TEST_F(KillerTest, DeadFriendlyCanNoLongerBeHealedAndIsDestroyedAfterItsRise) {
    auto* f = kit.Soldier<FriendlyBot>("F");
    platform::GameObject* reach = kit.s.Object("Healing", {0, 0, 0}, f->GetGameObject());
    auto* zone = reach->AddComponent<Velmor::IdleGame::HealingZone>();
    Body<FriendKiller>(f);
    Wake();
    // A Ref turns false once its object is destroyed, whereas the raw pointer f would dangle.
    platform::Ref<platform::GameObject> object(f->GetGameObject());
    // A friendly soldier has to be wounded before DieNow can finish it.
    f->HealthPublic()->TakeDamage(100.0f);
    f->DieNow();
    EXPECT_FALSE(zone->Enabled()) << "switched off at once";
    EXPECT_FALSE(weapon->Enabled());
    EXPECT_EQ(body->GetMaterial(), Material(kDying));
    // The object is still there at 0.9 seconds and gone at 1.1, which brackets the one-second
    // delay.
    kit.s.Seconds(0.9f);
    EXPECT_TRUE(object);
    kit.s.Seconds(0.2f);
    EXPECT_FALSE(object) << "destroyed one second after its death";
}

TEST_F(KillerTest, HitVolumeTurnsAProjectileOfEitherSideIntoFiveOrSixDamage) {
    // Thirty hits of at most 6 take 180, so with 1000 health the enemy outlives the whole loop and
    // no shot meets a dead target.
    auto* e = kit.Soldier<Enemy>("E", 1000.0f);
    platform::GameObject* root = e->GetGameObject();
    root->AddComponent<platform::BoxCollider>()->SetSize({1, 2, 1});
    // Taking the last collider picks the box just added; the first is the kit's small sphere,
    // which stays solid.
    root->GetComponents<platform::Collider>().back()->SetTrigger(true);
    root->AddComponent<BotCollision>();
    Wake();
    std::set<float> losses;
    for (int shot = 0; shot < 30; ++shot) {
        const float before = e->HealthPublic()->LastHealth();
        // The batch holds back waking until the radius, speed and damage are set, so the bullet
        // never runs with half its values.
        kit.s.world.BeginBatch();
        platform::GameObject* p = kit.s.Object("Projectile", root->GetTransform()->Position() + glm::vec3(0, 1, 0));
        p->AddComponent<platform::SphereCollider>()->SetRadius(0.05f);
        auto* bullet = p->AddComponent<SmallCaliberBullet>();
        // The projectile is placed at the volume and stands still, so the overlap alone must cause
        // the hit.
        bullet->Speed = 0.0f;
        // Sides alternate from shot to shot, so the enemy is also hit by projectiles of its own
        // side.
        bullet->SetDamage(1.0f, shot % 2 ? AmmoType::Enemy : AmmoType::Friend);
        kit.s.world.EndBatch();
        platform::Ref<platform::GameObject> projectile(p);
        kit.s.Frames(2);
        EXPECT_FALSE(projectile) << "shot " << shot;
        losses.insert(before - e->HealthPublic()->LastHealth());
    }
    // The bullet's own damage of 1 must not appear. The set matches only if both 5 and 6 occur
    // among the thirty shots and no other loss does.
    EXPECT_EQ(losses, (std::set<float>{5.0f, 6.0f}));
}
