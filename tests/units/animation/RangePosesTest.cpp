// The soldier poses on the range, headless, with the game's own templates:
// what the figure's parts do while a soldier walks, waits, shoots, lies
// wounded, gets up healed, and when an enemy is reused after its death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "app/Game.h"
#include "platform/present/Animator.h"
#include "platform/runtime/GameObject.h"
#include "units/BotAnimations.h"
#include "units/BotMovement.h"
#include "units/BotPredieState.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "units/StateMachine.h"
#include "units/WoundedPointer.h"
#include "units/WoundedPointersPool.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/camera/Camera.h"

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs the whole game on one scene for each test; a derived fixture only names the scene. The name
// is kept as a bare pointer, so it must outlive the fixture, as a string literal does.
class SceneTest : public testing::Test {
protected:
    explicit SceneTest(const char* scene) : scene_(scene) {}
    void SetUp() override {
        // The process id keeps parallel test processes apart. Clearing the folder first matters
        // because an earlier process with the same id may have left saved data that would change
        // the start.
        dataDir_ = std::filesystem::temp_directory_path() / ("armybase_poses_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
        GameOptions options;
        options.dataDir = dataDir_;
        options.startScene = scene_;
        // A fixed seed, so that runs draw the same random numbers.
        options.seed = 7;
        options.printSceneLoads = false;
        game_ = std::make_unique<Game>(options);
        game_->Start();
    }
    void TearDown() override {
        // The game goes before its data folder, so nothing of it still uses the files when they
        // are removed.
        game_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // Gives null when the object or the component is missing. T may be the common Bot type when a
    // test does not care which side a soldier is on.
    template <class T>
    T* Soldier(const char* name) {
        platform::GameObject* go = game_->GetWorld().FindObject(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Asks `done` before each step, so a condition already true costs no frame, and once more at
    // the end, so one met by the last step still counts. The number of steps is cut to a whole
    // number: 0.5 s can come to 29 frames, not 30.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) game_->Step(kFrame);
        return done();
    }
    // The condition is never true, so the full span is run.
    void Seconds(float seconds) {
        StepUntil([] { return false; }, seconds);
    }

    const char* scene_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Game> game_;
};

class RangePosesTest : public SceneTest {
protected:
    RangePosesTest() : SceneTest("Range") {}
};

class PosesSceneTest : public SceneTest {
protected:
    PosesSceneTest() : SceneTest("Poses") {}
};

// Goes down one child per name. For "Figure/Left Leg" the first slash is at 6, so "Figure" is
// looked up and the search goes on at 7; with no further slash the end is the length, 15, and the
// next start, 16, ends the loop. A name not found gives null.
platform::Transform* Part(Bot* bot, const std::string& path) {
    platform::Transform* t = bot->GetTransform();
    std::size_t start = 0;
    while (t && start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        t = t->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return t;
}

platform::Animator* AnimatorOf(Bot* bot) { return Part(bot, "Figure")->GetGameObject()->GetComponent<platform::Animator>(); }

/// Degrees of a part's local pitch (rotation about its x axis) away from the template's.
float Pitch(platform::Transform* t) { return glm::degrees(glm::pitch(t->LocalRotation())); }

/// How far the figure's up axis leans from the world's, degrees.
float Lean(Bot* bot) {
    // The y of the turned up axis is the cosine of the lean: 1 gives 0 degrees, 0 gives 90.
    // Rounding can push it just past 1, where acos would return NaN, hence the clamp.
    const glm::vec3 up = Part(bot, "Figure")->Rotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
}

}  // namespace

// On the range the soldiers are put straight into their shooting state; a
// walk ordered by hand shows the walk and, on arrival, the idle stance.
TEST_F(RangePosesTest, AShooterAimsLevelAndAWalkerSwingsItsLegsInTurnWithTheWeaponLowered) {
    auto* rifleman = Soldier<FriendlyBot>("Friend Rifleman");
    ASSERT_NE(rifleman, nullptr);
    platform::Transform* left = Part(rifleman, "Figure/Left Leg");
    platform::Transform* right = Part(rifleman, "Figure/Right Leg");
    platform::Transform* weapon = Part(rifleman, "Figure/Weapon");
    Seconds(0.5f);
    ASSERT_EQ(AnimatorOf(rifleman)->CurrentStateName(), "Shoot");
    EXPECT_LT(std::abs(Pitch(weapon)), 5.0f) << "aimed level, only the recoil moves it";
    rifleman->Movement()->Move(rifleman->GetTransform()->Position() + glm::vec3(0, 0, -3));
    Seconds(0.3f);  // the cross-fade into the walk
    float forward = 0, backward = 0, apart = 0;
    // Watches 36 frames, 0.6 s, and keeps the extremes, since a single frame could catch the leg
    // in mid-swing.
    for (int i = 0; i < 36; ++i) {
        game_->Step(kFrame);
        forward = std::max(forward, Pitch(left));
        backward = std::min(backward, Pitch(left));
        // Opposite legs cancel out: 30 and -30 add up to 0, so the largest sum shows how far they
        // ever were from mirroring each other.
        apart = std::max(apart, std::abs(Pitch(left) + Pitch(right)));
    }
    EXPECT_EQ(AnimatorOf(rifleman)->CurrentStateName(), "Walk");
    EXPECT_GT(forward, 25.0f);
    EXPECT_LT(backward, -25.0f);
    EXPECT_LT(apart, 1.0f) << "the right leg swings opposite the left";
    EXPECT_GT(Pitch(weapon), 40.0f) << "the muzzle tipped down while walking";
    ASSERT_TRUE(StepUntil([&] { return !rifleman->Movement()->IsMoving(); }, 5.0f));
    Seconds(0.4f);
    EXPECT_EQ(AnimatorOf(rifleman)->CurrentStateName(), "Idle");
    EXPECT_LT(std::abs(Pitch(left)), 1.0f) << "standing still";
    EXPECT_GT(Pitch(weapon), 40.0f);
}

TEST_F(RangePosesTest, AWoundedSoldierLiesOnTheGroundAndGetsUpWhenHealed) {
    auto* rifleman = Soldier<FriendlyBot>("Friend Rifleman");
    ASSERT_NE(rifleman, nullptr);
    Seconds(0.2f);
    // The dying state is checked before another frame runs, so the damage call itself must bring
    // it about.
    rifleman->HealthPublic()->TakeDamage(1000.0f);
    ASSERT_TRUE(rifleman->IsDying());
    Seconds(1.0f);
    EXPECT_EQ(AnimatorOf(rifleman)->CurrentStateName(), "Death");
    EXPECT_GT(Lean(rifleman), 85.0f) << "lying flat";
    const float body = Part(rifleman, "Figure/Body")->Position().y;
    EXPECT_GT(body, 0.1f) << "on the ground, not in it";
    EXPECT_LT(body, 0.45f);
    rifleman->HealthPublic()->ResetHealth();  // the medical kit
    // Short enough to catch the soldier between lying and standing; the lean must still be above 5
    // degrees here and below 2 after the longer wait.
    Seconds(0.3f);
    EXPECT_EQ(AnimatorOf(rifleman)->CurrentStateName(), "Healed");
    EXPECT_GT(Lean(rifleman), 5.0f) << "getting up, not up at once";
    Seconds(1.5f);
    EXPECT_LT(Lean(rifleman), 2.0f) << "standing again";
    EXPECT_NE(AnimatorOf(rifleman)->CurrentStateName(), "Death");
}

TEST_F(RangePosesTest, AnEnemyReusedAfterItsDeathStartsFromItsRestPose) {
    auto* enemy = Soldier<Enemy>("Enemy Gunner");
    ASSERT_NE(enemy, nullptr);
    // The test deals no damage itself; it waits up to 30 s for the fight on the range to kill the
    // enemy.
    ASSERT_TRUE(StepUntil([&] { return enemy->HealthPublic()->IsDead(); }, 30.0f));
    Seconds(0.5f);
    EXPECT_GT(Lean(enemy), 45.0f) << "falling while its body rises";
    // Reuse starts from a switched-off enemy, so activating it before this point would test
    // something else.
    ASSERT_TRUE(StepUntil([&] { return !enemy->GetGameObject()->ActiveSelf(); }, 3.0f));
    enemy->ActivateBot();
    // One frame is all the enemy gets to leave its death pose; any lean or offset carried over
    // from the fall would still show.
    game_->Step(kFrame);
    platform::Transform* figure = Part(enemy, "Figure");
    EXPECT_LT(Lean(enemy), 0.5f);
    EXPECT_NEAR(glm::length(figure->LocalPosition()), 0.0f, 0.06f) << "on its feet, not sunk or lifted";
    EXPECT_FALSE(AnimatorOf(enemy)->GetBool("Death"));
    EXPECT_NE(AnimatorOf(enemy)->CurrentStateName(), "Death");
}

// The scene the poses are looked at in (assets/scenes/Poses.json): a
// shooter and its enemy, a soldier pacing, one lying wounded in view and
// one wounded far off to the right, pointed at from the screen's edge.
TEST_F(PosesSceneTest, ShowsEveryPoseAndPointsAtTheWoundedSoldierOutOfView) {
    Seconds(1.5f);
    EXPECT_EQ(AnimatorOf(Soldier<Bot>("Shooter"))->CurrentStateName(), "Shoot");
    EXPECT_EQ(AnimatorOf(Soldier<Bot>("Enemy"))->CurrentStateName(), "Shoot");
    EXPECT_EQ(AnimatorOf(Soldier<Bot>("Walker"))->CurrentStateName(), "Walk");
    EXPECT_EQ(AnimatorOf(Soldier<Bot>("Wounded"))->CurrentStateName(), "Death");
    EXPECT_GT(Lean(Soldier<Bot>("Wounded")), 85.0f);
    auto* pool = game_->GetWorld().FindObject("Pool")->GetComponent<WoundedPointersPool>();
    ASSERT_NE(pool, nullptr);
    int shown = 0;
    for (const auto& ref : pool->Pointers()) {
        WoundedPointer* pointer = ref.Get();
        // The pool may also hold pointers not in use; one counts as shown only when its object is
        // active and its image enabled.
        if (!pointer->GetGameObject()->ActiveSelf() || !pointer->PointerImage()->Enabled()) continue;
        ++shown;
        const float width = platform::Camera::Main(game_->GetWorld())->ScreenWidth();
        // The pointer stands 64 in from the right: at a screen width of 1280, x is 1216.
        EXPECT_FLOAT_EQ(pointer->Pointer()->AnchoredPosition().x, width - 64.0f) << "on the right edge";
    }
    // Also guards the loop above, whose position check would never run if no pointer were shown.
    EXPECT_EQ(shown, 1) << "only the soldier out of view is pointed at";
}
