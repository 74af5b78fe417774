// The range scene, headless: two soldiers a side shoot at targets set by
// hand. A dead enemy's body rises in the dying material and is switched off
// for the pool, never destroyed, and comes back whole; a dead friendly
// soldier is destroyed, and nothing it was attached to ever reaches it again
// (run under ASan/UBSan this shows that nothing freed is called).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/HeadlessGame.h"
#include "battle/CharacterPosition.h"
#include "platform/physics/Collider.h"
#include "platform/present/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "units/Ammunition.h"
#include "units/BotPredieState.h"
#include "units/BotShootState.h"
#include "units/DeathTimerView.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "units/StateMachine.h"
#include "weapons/Weapon.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RangeTest : public testing::Test {
protected:

    platform::World& World() { return run.World(); }
    template <class T>
    T* Soldier(const char* name) {
        platform::GameObject* go = World().FindObject(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    /// Steps until `done` (at most `seconds`); whether it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        return run.StepUntil(done, seconds);
    }
    void Seconds(float seconds) {
        StepUntil([] { return false; }, seconds);
    }

    testsupport::HeadlessGame run{"Range", 7};
};

platform::MeshRenderer* Part(Bot* bot, const char* path) {
    platform::GameObject* go = bot->GetGameObject();
    for (const char* p = path; go && *p;) {
        const char* end = p;
        while (*end && *end != '/') ++end;
        platform::GameObject* next = nullptr;
        for (platform::Transform* child : go->GetTransform()->Children())
            if (child->GetGameObject()->Name() == std::string(p, end)) next = child->GetGameObject();
        go = next;
        p = *end ? end + 1 : end;
    }
    return go ? go->GetComponent<platform::MeshRenderer>() : nullptr;
}

}  // namespace

TEST_F(RangeTest, EverySoldierIsDeployedOnItsLineShootingAtItsTarget) {
    run.Frames(1);
    for (const char* name : {"Friend Rifleman", "Friend Gunner", "Enemy Rifleman", "Enemy Gunner"}) {
        SCOPED_TRACE(name);
        Bot* bot = Soldier<Bot>(name);
        ASSERT_NE(bot, nullptr);
        EXPECT_NE(bot->Target(), nullptr);
        ASSERT_NE(bot->TargetPosition(), nullptr);
        EXPECT_TRUE(bot->TargetPosition()->Employed());
        EXPECT_EQ(bot->GetTransform()->Position(), bot->TargetBotPosition()->Position());
        EXPECT_TRUE(bot->Weapon()->IsActiveAndEnabled()) << "the shooting state switched the weapon on";
        EXPECT_NE(dynamic_cast<BotShootState*>(bot->GetGameObject()->GetComponent<StateMachine>()->CurrentState()),
                  nullptr);
    }
}

TEST_F(RangeTest, ADeadEnemyRisesChangesMaterialAndIsSwitchedOffForItsPoolNeverDestroyed) {
    auto* enemy = Soldier<Enemy>("Enemy Gunner");
    ASSERT_NE(enemy, nullptr);
    platform::MeshRenderer* body = Part(enemy, "Figure/Body");
    platform::MeshRenderer* barrel = Part(enemy, "Figure/Weapon/Barrel");
    ASSERT_TRUE(body && barrel);
    const platform::Material* uniform = body->GetMaterial();
    Velmor::IdleGame::CharacterPosition* slot = nullptr;
    enemy->Died.Add(this, [&](Enemy*) { slot = enemy->TargetPosition(); });
    ASSERT_TRUE(StepUntil([&] { return enemy->HealthPublic()->IsDead(); }, 30.0f)) << "the friendly gunner kills it";
    EXPECT_FALSE(enemy->Collider()->Enabled()) << "projectiles pass through the body";
    EXPECT_FALSE(barrel->Enabled());
    EXPECT_NE(body->GetMaterial(), uniform);
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->Employed()) << "its slot on the line is free again";
    Seconds(0.5f);
    EXPECT_GT(body->GetTransform()->Position().y, 5.0f) << "the body rises";
    EXPECT_TRUE(enemy->GetGameObject()->ActiveSelf());
    Seconds(0.6f);
    EXPECT_FALSE(enemy->GetGameObject()->ActiveSelf()) << "switched off a second after its death";
    EXPECT_FALSE(enemy->GetGameObject()->IsDestroying()) << "enemies are never destroyed";
    Seconds(2.0f);
    ASSERT_EQ(Soldier<Enemy>("Enemy Gunner"), enemy) << "still in the scene, for its pool";

    // Brought back as the spawner does: whole again, and fighting.
    enemy->SetTargetPosition(slot);
    enemy->ActivateBot();
    EXPECT_TRUE(enemy->Collider()->Enabled());
    EXPECT_TRUE(barrel->Enabled());
    EXPECT_EQ(body->GetMaterial(), uniform);
    EXPECT_FALSE(enemy->HealthPublic()->IsDead());
    EXPECT_NE(dynamic_cast<BotShootState*>(enemy->GetGameObject()->GetComponent<StateMachine>()->CurrentState()),
              nullptr);
    EXPECT_LT(body->GetTransform()->Position().y, 2.0f) << "the body is back on its feet";
}

TEST_F(RangeTest, ADeadFriendlyIsDestroyedAndNothingItWasAttachedToReachesItAgain) {
    auto* friendly = Soldier<FriendlyBot>("Friend Gunner");
    auto* attacker = Soldier<Enemy>("Enemy Gunner");
    auto* other = Soldier<Enemy>("Enemy Rifleman");
    ASSERT_TRUE(friendly && attacker && other);
    run.Frames(1);  // the drill deploys the soldiers before the first frame
    ASSERT_EQ(friendly->Target(), attacker);
    const std::size_t listening = attacker->Shooted.Count();
    platform::Ref<platform::GameObject> object(friendly->GetGameObject());

    ASSERT_TRUE(StepUntil([&] { return friendly->IsDying(); }, 20.0f)) << "the enemy gunner wounds it";
    EXPECT_EQ(attacker->Target(), nullptr) << "its attacker dropped it";
    EXPECT_EQ(attacker->Shooted.Count(), listening - 1) << "the fallen soldier stopped listening to its target";
    ASSERT_TRUE(StepUntil([&] { return !object; }, 12.0f)) << "the countdown ends and the body goes";

    // The enemies go on: the events the friendly soldier once listened to are
    // raised again (under ASan nothing freed may be reached).
    attacker->ActivateBot();
    attacker->SetTarget(Soldier<Bot>("Friend Rifleman"));
    attacker->Bot::Reloading.Raise(attacker);
    attacker->SetTarget(Soldier<Bot>("Friend Rifleman"));
    attacker->DieNow();
    other->Bot::Reloading.Raise(other);
    other->DieNow();
    Seconds(3.0f);
    EXPECT_FALSE(attacker->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(other->GetGameObject()->ActiveSelf());
}

// A wounded soldier healed at any moment of its countdown, the very last
// frame included, gets up again and fights on; the countdown is hidden.
class RangeHealTest : public RangeTest, public testing::WithParamInterface<float> {};

TEST_P(RangeHealTest, HealedSoldierFightsOn) {
    auto* friendly = Soldier<FriendlyBot>("Friend Gunner");
    ASSERT_NE(friendly, nullptr);
    auto* wounded = friendly->GetGameObject()->GetComponent<BotPredieState>();
    auto* machine = friendly->GetGameObject()->GetComponent<StateMachine>();
    platform::Ref<platform::GameObject> object(friendly->GetGameObject());
    ASSERT_TRUE(StepUntil([&] { return machine->CurrentState() == wounded; }, 20.0f));
    const float healAt = GetParam();  // seconds left on the countdown
    ASSERT_TRUE(StepUntil([&] { return wounded->Timer().TimeLeft() <= healAt; }, 12.0f));
    friendly->HealthPublic()->ResetHealth();  // the medical kit
    Seconds(3 * kFrame);
    ASSERT_TRUE(object) << "healed soldiers are not removed";
    EXPECT_FALSE(friendly->IsDying());
    EXPECT_FALSE(friendly->HealthPublic()->IsDead());
    EXPECT_NE(dynamic_cast<BotShootState*>(machine->CurrentState()), nullptr);
    EXPECT_EQ(friendly->DeathTimerView()->DeathFillAmount(), 0.0f) << "the countdown is hidden";
    Seconds(12.0f);
    EXPECT_TRUE(object) << "no late death";
}

INSTANTIATE_TEST_SUITE_P(Range, RangeHealTest, testing::Values(7.0f, kFrame),
                         [](const testing::TestParamInfo<float>& p) {
                             return p.param > 1.0f ? std::string("EarlyInTheCountdown") : std::string("InItsLastFrame");
                         });
