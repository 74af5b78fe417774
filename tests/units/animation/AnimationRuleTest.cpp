// The switching rule of the soldier animation components, on soldiers built
// in code with the game's own animator graph: after each event of a life,
// exactly the expected parameters are true and the graph shows the pose the
// parameters name.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/present/Animator.h"
#include "platform/present/AnimatorController.h"
#include "platform/runtime/GameObject.h"
#include "support/ItemFlowScene.h"
#include "units/BotAnimations.h"
#include "units/BotMovement.h"
#include "units/BotShootState.h"
#include "units/BotWaitToTargetState.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

namespace {

// TrueParameters asks about these names alone, so a parameter missing from this list could stay
// true without failing a step.
const char* const kParameters[] = {"Idle", "Walk", "Shoot", "Death", "Heal", "Waiting"};

// A soldier root with the hub, its movement and the two states the
// animation listens to, and a model child with the soldier figure's parts.
struct AnimatedSoldier {
    itemflow_testing::ItemFlowScene s;
    platform::GameObject* root = nullptr;
    platform::Animator* animator = nullptr;
    SoldierAnimations* animations = nullptr;

    // Builds the root and its components first, then the model below it, and wakes the scene last,
    // when the hub, the states, the figure's parts and the controller are all in place. Health is
    // 10, and the character type is 0 for an enemy and 1 for a friendly soldier.
    explicit AnimatedSoldier(bool enemy) {
        root = s.Object("Soldier");
        s.Add<Health>(root, std::string("{\"_health\": 10, \"_characterType\": ") + (enemy ? "0" : "1") + "}");
        root->AddComponent<BotMovement>();
        if (enemy) root->AddComponent<Enemy>();
        else root->AddComponent<FriendlyBot>();
        root->AddComponent<BotWaitToTargetState>();
        root->AddComponent<BotShootState>();
        platform::GameObject* model = s.Object("Figure", {}, root);
        for (const char* part : {"Left Leg", "Right Leg", "Body", "Left Arm", "Right Arm", "Head", "Weapon"})
            s.Object(part, {}, model);
        animator = model->AddComponent<platform::Animator>();
        animator->SetController(&s.Assets().Load<platform::AnimatorController>("animations/Soldier.json"));
        if (enemy) animations = model->AddComponent<EnemyAnimations>();
        else animations = model->AddComponent<BotAnimations>();
        s.Wake();
    }

    // Turns a word from the case table into something that happens to the soldier. Walk, arrive,
    // wait and shoot raise the component's event directly, so no move or shot has to be ordered;
    // falling and healing go through Health. An unknown word fails the test instead of passing as
    // a step that did nothing.
    void Happen(const std::string& event) {
        if (event == "walk") root->GetComponent<BotMovement>()->Started.Raise();
        else if (event == "arrive") root->GetComponent<BotMovement>()->Completed.Raise();
        else if (event == "wait") root->GetComponent<BotWaitToTargetState>()->Waiting.Raise();
        else if (event == "shoot") root->GetComponent<BotShootState>()->Shooting.Raise();
        else if (event == "fall" || event == "die") root->GetComponent<Health>()->TakeDamage(100.0f);
        else if (event == "heal") root->GetComponent<Health>()->ResetHealth();
        else if (event == "off") root->SetActive(false);
        else if (event == "on") root->SetActive(true);
        else ADD_FAILURE() << "unknown event " << event;
        // The frame lets the graph act on the changed parameters before its state is read. After
        // "off" none is run, so the checks see what switching off itself left behind.
        if (root->ActiveSelf()) s.Frames(1);
    }
    // Returns the whole set, so comparing it with the expected one catches a parameter left true
    // as well as one that was never set.
    std::set<std::string> TrueParameters() const {
        std::set<std::string> on;
        for (const char* p : kParameters)
            if (animator->GetBool(p)) on.insert(p);
        return on;
    }
};

struct Step {
    const char* event;
    std::set<std::string> on;  // the parameters true afterwards
    const char* shown;         // the graph's state afterwards ("" = not checked)
};

struct RuleCase {
    const char* name;
    bool enemy;
    std::vector<Step> steps;
    const char* lastActive;  // the name kept as the active animation at the end
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class AnimationRule : public ::testing::TestWithParam<RuleCase> {};

// One soldier lives through all steps of a case, so each step starts from the parameters the
// earlier ones left. The active animation's name is compared once, after the last step.
TEST_P(AnimationRule, LeavesExactlyTheExpectedParametersTrueAfterEachEvent) {
    const RuleCase& c = GetParam();
    AnimatedSoldier soldier(c.enemy);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.event);
        soldier.Happen(step.event);
        EXPECT_EQ(soldier.TrueParameters(), step.on);
        // Looks at the first character, so an empty string skips the check of the graph's state.
        if (*step.shown) {
            EXPECT_EQ(soldier.animator->CurrentStateName(), step.shown);
        }
    }
    EXPECT_EQ(soldier.animations->ActiveAnimation(), c.lastActive);
}

// The friendly cases expect one true parameter after each event. The enemy differs: arriving keeps
// Walk, waiting sets Idle instead of Waiting, and a walk after a shot leaves both Shoot and Walk
// true while the graph shows Walk. Parameter and state names can also part: a healed friend has
// Idle true while the graph is in Healed. The last argument turns each case's name into the test's
// name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationRule,
    ::testing::Values(
        RuleCase{"FriendlyHealedAtActivationHasNothingToClear", false, {{"heal", {"Idle"}, "Idle"}}, "Idle"},
        RuleCase{"FriendlyFirstWalkClearsNothing", false, {{"walk", {"Walk"}, "Walk"}}, "Walk"},
        RuleCase{"FriendlyTypicalLife", false,
                 {{"heal", {"Idle"}, "Idle"},
                  {"walk", {"Walk"}, "Walk"},
                  {"arrive", {"Idle"}, "Idle"},
                  {"walk", {"Walk"}, "Walk"},
                  {"arrive", {"Idle"}, "Idle"},
                  {"wait", {"Waiting"}, "Waiting"},
                  {"shoot", {"Shoot"}, "Shoot"},
                  {"wait", {"Waiting"}, "Waiting"},
                  {"fall", {"Death"}, "Death"},
                  {"heal", {"Idle"}, "Healed"}},
                 "Idle"},
        RuleCase{"FriendlySwitchingToTheActiveOneLeavesItTrue", false,
                 {{"shoot", {"Shoot"}, "Shoot"}, {"shoot", {"Shoot"}, "Shoot"}}, "Shoot"},
        RuleCase{"EnemyLife", true,
                 {{"walk", {"Walk"}, "Walk"},
                  {"arrive", {"Walk"}, "Walk"},
                  {"wait", {"Idle"}, "Idle"},
                  {"shoot", {"Shoot"}, "Shoot"},
                  {"die", {"Death"}, "Death"}},
                 "Death"},
        RuleCase{"EnemyShootingThenWalkingHasBothTrueAndShowsTheWalk", true,
                 {{"shoot", {"Shoot"}, "Shoot"}, {"walk", {"Shoot", "Walk"}, "Walk"}}, "Walk"},
        RuleCase{"EnemySwitchedOffDeadStartsItsNextLifeWithTheWalkAlone", true,
                 {{"walk", {"Walk"}, ""},
                  {"shoot", {"Shoot"}, ""},
                  {"die", {"Death"}, "Death"},
                  {"off", {}, ""},
                  {"on", {}, "Idle"},
                  {"walk", {"Walk"}, "Walk"}},
                 "Walk"}),
    [](const ::testing::TestParamInfo<RuleCase>& c) { return std::string(c.param.name); });

// Switching off clears the Death parameter but not the remembered name. The table's similar case
// walks again before it ends, so only this test sees the name while the enemy is off.
TEST(AnimationRule, AnEnemySwitchedOffWhileDeadKeepsTheNameOfItsLastAnimation) {
    AnimatedSoldier soldier(true);
    soldier.Happen("walk");
    soldier.Happen("die");
    soldier.Happen("off");
    EXPECT_FALSE(soldier.animator->GetBool("Death"));
    EXPECT_EQ(soldier.animations->ActiveAnimation(), "Death");
}

}  // namespace
