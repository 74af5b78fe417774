// The wounded-soldier overlay, headless, with the game's own indicator and
// pointer templates: soldiers of a barrack fall wounded around a camera that
// looks straight down, and the test reads where the pointers sit, what they
// show and when they are free again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/FriendlyBotSpawner.h"
#include "battle/Register.h"
#include "model/Timer.h"
#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ItemFlowScene.h"
#include "support/TestLevel.h"
#include "units/DeathTimerView.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "units/Register.h"
#include "units/WoundedIndicator.h"
#include "units/WoundedPointer.h"
#include "units/WoundedPointersPool.h"
#include "weapons/Register.h"

using Velmor::IdleGame::DeathTimerView;
using Velmor::IdleGame::FriendlyBot;

namespace {

// Step length that Seconds divides by and that each running countdown is ticked with, so 0.1 s
// comes to 6 frames.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBorder = 64.0f;  // the indicator template's border
// Screen size in pixels the expected positions are worked from: with the border of 64, a pinned
// pointer sits at x 64 or 1016 and at y 64 or 1856.
constexpr float kWidth = 1080.0f, kHeight = 1920.0f;

// A wounded soldier as the indicator sees it: health, the hub and the
// countdown's filled image. The countdown's timer is the test's own.
std::string SoldierJson(const std::string& name) {
    // References are full paths from the scene root, so the name is spliced in before each of them
    // and has to be unique in the scene. Health starts at 10, well under the 100 damage that Wound
    // deals.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Health", "fields": {"_health": 10, "_characterType": 1}},
        {"type": "FriendlyBot", "fields": {"_deathTimerView": {"ref": ")" + name + R"(/Countdown"}}}],
      "children": [{"name": "Countdown", "components": [
          {"type": "DeathTimerView", "fields": {"_timerImage": {"ref": ")" + name + R"(/Countdown/Fill"}}}],
        "children": [{"name": "Fill", "components": [
          {"type": "RectTransform"}, {"type": "Image", "fields": {"_type": 1, "_fillAmount": 0}}]}]}]})";
}

// The camera at 20 m looks straight down (screen up = world +z): the
// middle of the screen is the origin, and 20 m to either side is well off it.
std::string SceneJson(int pointers) {
    // Each soldier brings its own leading comma, because the string is appended after the overlay,
    // the last fixed entry of the object list.
    std::string soldiers;
    for (const char* n : {"Soldier A", "Soldier B", "Soldier C"}) soldiers += "," + SoldierJson(n);
    // From 20 m up, the 60 degrees reach about 11.5 m to either side on the ground (20 × tan 30°).
    // An override's empty path means the template's root, and the pool size goes in on its child
    // "Pool".
    return R"({"objects": [
      {"name": "Main Camera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
       "components": [{"type": "Camera", "fields": {"_fieldOfView": 60}}]},
      {"name": "Barrack", "components": [{"type": "FriendlyBotSpawner"}]},
      {"template": "templates/WoundedIndicators.json", "name": "Overlay", "overrides": [
        {"path": "", "type": "WoundedIndicator", "fields": {"_friendlyBotSpawners": [{"ref": "Barrack"}]}},
        {"path": "Pool", "type": "WoundedPointersPool", "fields": {"_pointersCount": )" +
           std::to_string(pointers) + R"(}}]})" + soldiers + "]}";
}

// Build has to run first in every test, since the bots and the pool are null until then. Wound and
// Seconds then drive the scene, and the small readers below look at the pool's pointers by index.
class WoundedIndicatorTest : public ::testing::Test {
protected:
    // The component types are registered and the asset files written before the scene that names
    // them is loaded. The default of four pointers leaves one more than there are soldiers.
    void Build(int pointers = 4) {
        RegisterUnitsComponents();
        RegisterWeaponsComponents();
        RegisterBattleComponents();
        // The game's own templates go into the test's folder. copy_file throws when the target
        // already exists, so Build can run only once per fixture.
        for (const char* t : {"templates/WoundedIndicators.json", "templates/WoundedPointer.json"})
            std::filesystem::copy_file(itemflow_testing::AssetsFolder() / t, dirs.assets / t);
        dirs.WriteAsset("scenes/Test.json", SceneJson(pointers));
        level = std::make_unique<testlevel::TestLevel>(dirs);
        level->Load("scenes/Test.json");
        level->Frames(1);
        for (int i = 0; i < 3; ++i) {
            // Gives "Soldier A" to "Soldier C", the names SceneJson writes.
            const std::string name = std::string("Soldier ") + static_cast<char>('A' + i);
            bots[i] = level->Get<FriendlyBot>(name);
            // The view gets the address of the fixture's own timer, so time runs for a soldier
            // only when Seconds ticks it.
            bots[i]->DeathTimerView()->Init(&countdowns[i]);
            // Nothing is really spawned: raising the barrack's event by hand is how the indicator,
            // which refers to that barrack, learns of the soldier.
            level->Get<FriendlyBotSpawner>("Barrack")->FriendlyBotSpawned.Raise(bots[i]);
        }
        pool = level->Find("Overlay")->GetTransform()->Find("Pool")->GetGameObject()->GetComponent<WoundedPointersPool>();
        ASSERT_NE(pool, nullptr);
    }
    /// Puts soldier i at `position` and wounds it, its countdown started.
    void Wound(int i, glm::vec3 position) {
        // The soldier is moved before it is hurt, so it already lies at its place when the fall is
        // announced and a pointer is taken.
        bots[i]->GetTransform()->SetPosition(position);
        bots[i]->HealthPublic()->TakeDamage(100.0f);
        // Ten seconds make the fill easy to work out: 5 s in it is 0.5, 7.5 s in it is 0.25.
        countdowns[i].Start(10.0f);
    }
    /// Steps `seconds`, the countdowns of wounded soldiers running.
    void Seconds(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just below a whole number does not
        // lose a step: 0.05 s gives 3 frames and 4.9 s gives 294.
        for (int f = 0; f < static_cast<int>(seconds / kFrame + 0.5f); ++f) {
            // Timers tick before the level steps, so the frame sees the new time. A healed
            // soldier's timer stands still, and a slot emptied after its soldier was destroyed is
            // passed over.
            for (int i = 0; i < 3; ++i)
                if (bots[i] && bots[i]->IsDying()) countdowns[i].Tick(kFrame);
            level->Frames(1);
        }
    }
    // The index is not checked and must stay below the count given to Build.
    WoundedPointer* Pointer(int i) const { return pool->Pointers()[i].Get(); }
    // A pointer is in use exactly while its object is active, which says nothing about whether it
    // can be seen.
    bool Busy(int i) const { return Pointer(i)->GetGameObject()->ActiveSelf(); }
    // A busy pointer can still be hidden, with its image disabled while its object stays active.
    bool Shown(int i) const { return Busy(i) && Pointer(i)->PointerImage()->Enabled(); }
    // Compared directly with screen pixels counted from the bottom left: a larger y is nearer the
    // top edge.
    glm::vec2 At(int i) const { return Pointer(i)->Pointer()->AnchoredPosition(); }
    // The circle is full at 1 and empties with the countdown; a pointer given back reads 1 again.
    float Fill(int i) const {
        auto* circle = Pointer(i)->GetGameObject()->GetTransform()->Find("Circle")->GetGameObject();
        return circle->GetComponent<platform::Image>()->FillAmount();
    }
    bool CircleShown(int i) const {
        auto* circle = Pointer(i)->GetGameObject()->GetTransform()->Find("Circle")->GetGameObject();
        return circle->GetComponent<platform::Image>()->Enabled();
    }

    // Members are destroyed in reverse order, so the folder outlives the level built from it.
    testlevel::TestFolders dirs{"wounded"};
    // Before the level: the soldiers' countdown views let go of them when the level is torn down.
    Velmor::IdleGame::Model::Timer countdowns[3];
    std::unique_ptr<testlevel::TestLevel> level;
    // Plain pointers into the level: a test that destroys a soldier has to null its slot, because
    // Seconds reads through it.
    FriendlyBot* bots[3] = {};
    WoundedPointersPool* pool = nullptr;
};

}  // namespace

TEST_F(WoundedIndicatorTest, TheOverlayMakesItsPointersOnceAllFreeAndShowingNothing) {
    Build();
    ASSERT_EQ(pool->Pointers().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Busy(i));
        EXPECT_FALSE(Pointer(i)->PointerImage()->Enabled());
        EXPECT_FALSE(CircleShown(i));
    }
    // All three were announced through the barrack's event in Build.
    EXPECT_EQ(level->Get<WoundedIndicator>("Overlay")->FriendlyBots().size(), 3u);
}

TEST_F(WoundedIndicatorTest, ASoldierWoundedOffToTheRightIsPointedAtFromTheRightEdgeAndItsFillFollowsTheCountdown) {
    Build();
    Wound(0, {30, 0, 0});
    EXPECT_TRUE(Busy(0)) << "taken from the pool as the soldier fell";
    Seconds(0.1f);
    ASSERT_TRUE(Shown(0));
    EXPECT_TRUE(CircleShown(0));
    EXPECT_FLOAT_EQ(At(0).x, kWidth - kBorder) << "pinned inside the right edge";
    EXPECT_NEAR(At(0).y, kHeight / 2, 1.0f) << "level with the soldier, the middle of the screen";
    // With the 0.1 s above this makes 5 s of the 10.
    Seconds(4.9f);
    EXPECT_NEAR(Fill(0), 0.5f, 0.01f) << "half the countdown left, half the circle";
    Seconds(2.5f);
    EXPECT_NEAR(Fill(0), 0.25f, 0.01f);
    EXPECT_FALSE(Busy(1)) << "one soldier, one pointer";
}

TEST_F(WoundedIndicatorTest, HealingFreesThePointerAtTheNextStepFullAgainForTheNextSoldier) {
    Build();
    Wound(0, {30, 0, 0});
    // Three of ten seconds leave the fill near 0.7, clearly below full, so the 1.0 expected after
    // healing can only come from a reset.
    Seconds(3.0f);
    ASSERT_TRUE(Shown(0));
    ASSERT_LT(Fill(0), 0.8f);
    bots[0]->HealthPublic()->ResetHealth();  // the medical kit
    // Healing alone does not free the pointer; the indicator notices during a step, and three are
    // run here.
    Seconds(0.05f);
    EXPECT_FALSE(Busy(0));
    EXPECT_FLOAT_EQ(Fill(0), 1.0f);
    Wound(1, {-30, 0, 0});
    Seconds(0.05f);
    EXPECT_TRUE(Shown(0)) << "the first free pointer serves the next soldier";
    EXPECT_FLOAT_EQ(At(0).x, kBorder);
}

TEST_F(WoundedIndicatorTest, ASoldierOnScreenHidesItsPointerWhichReturnsWhenItIsOffScreenAgain) {
    Build();
    Wound(0, {2, 0, 1});
    Seconds(0.1f);
    EXPECT_TRUE(Busy(0)) << "busy while the soldier lies wounded";
    EXPECT_FALSE(Shown(0)) << "the countdown over the soldier does the job";
    // World +z is up on the screen, so 40 m along it lies beyond the top edge.
    bots[0]->GetTransform()->SetPosition({0, 0, 40});
    Seconds(0.05f);
    EXPECT_TRUE(Shown(0));
    EXPECT_FLOAT_EQ(At(0).y, kHeight - kBorder) << "ahead of the camera: the top edge";
    bots[0]->GetTransform()->SetPosition({0, 0, 0});
    Seconds(0.05f);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Busy(0));
}

TEST_F(WoundedIndicatorTest, DeathOrAnEarlyDestructionFreesThePointer) {
    Build();
    Wound(0, {30, 0, 0});
    Wound(1, {-30, 0, 0});
    Seconds(0.1f);
    ASSERT_TRUE(Shown(0) && Shown(1));
    // The soldier leaves the tracked list at once, before any frame, while its pointer is checked
    // only after the steps below.
    bots[0]->DieNow();  // its countdown ended
    EXPECT_EQ(level->Get<WoundedIndicator>("Overlay")->FriendlyBots().size(), 2u) << "no longer tracked";
    level->world.Destroy(bots[1]->GetGameObject());  // gone without dying
    bots[1] = nullptr;
    Seconds(0.1f);
    EXPECT_FALSE(Busy(0));
    EXPECT_FALSE(Busy(1)) << "the weak reference read empty and the pointer came back";
    EXPECT_FLOAT_EQ(Fill(1), 1.0f);
}

TEST_F(WoundedIndicatorTest, WithTwoPointersTheThirdWoundedSoldierGetsNoneForItsWholeFall) {
    Build(2);
    Wound(0, {30, 0, 0});
    Wound(1, {-30, 0, 0});
    // Both pointers are taken by now, so this fall finds none free.
    Wound(2, {0, 0, 40});
    Seconds(0.1f);
    EXPECT_TRUE(Shown(0) && Shown(1));
    // A pointer is handed out only at the moment of a fall, so one freed later does not go to a
    // soldier already lying there.
    bots[0]->HealthPublic()->ResetHealth();
    Seconds(0.1f);
    EXPECT_FALSE(Busy(0)) << "freed, and not handed to the soldier still lying there";
    EXPECT_TRUE(bots[2]->IsDying());
}

TEST_F(WoundedIndicatorTest, HealedAndWoundedAgainWithinOneStepKeepsTheFirstPointerAndTakesASecond) {
    Build();
    Wound(0, {30, 0, 0});
    Seconds(0.1f);
    bots[0]->HealthPublic()->ResetHealth();
    // No frame runs between healing and this fall, so the first pointer never sees the soldier
    // healthy and stays, while the new fall takes another.
    bots[0]->HealthPublic()->TakeDamage(100.0f);
    Seconds(0.1f);
    EXPECT_TRUE(Shown(0));
    EXPECT_TRUE(Shown(1)) << "both track the soldier";
    EXPECT_EQ(At(0), At(1));
}

TEST_F(WoundedIndicatorTest, SwitchedOffTheOverlayGivesBackItsPointersAndHearsNoMoreFalls) {
    Build();
    Wound(0, {30, 0, 0});
    Seconds(0.1f);
    level->Find("Overlay")->SetActive(false);
    // Read without a step in between: switching off gives the pointers back immediately.
    EXPECT_FALSE(Busy(0));
    level->Find("Overlay")->SetActive(true);
    // Soldier 0 is still wounded and soldier 1 falls now, yet neither gets a pointer: switching on
    // again does not restore the tracking.
    Wound(1, {-30, 0, 0});
    Seconds(0.1f);
    EXPECT_FALSE(Busy(0)) << "the soldiers it tracked were let go with the switch-off";
}

// Where the pointer goes for a projected point on a 1080 × 1920 screen with
// a border of 90 pixels.
struct PlaceCase {
    // Becomes the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    glm::vec3 projected;  // pixels, z = depth
    bool offScreen;
    // Read only for points off the screen; the other cases leave it empty.
    glm::vec2 position;
};

class WoundedPointerPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WoundedPointerPlacement, IsClampedInsideTheScreenByTheBorder) {
    const PlaceCase& c = GetParam();
    // Place needs no scene, only the projected point, the screen size and the border.
    const auto at = WoundedIndicator::Place(c.projected, {kWidth, kHeight}, kBorder);
    EXPECT_EQ(at.offScreen, c.offScreen);
    if (c.offScreen) {
        EXPECT_NEAR(at.position.x, c.position.x, 0.5f);
        EXPECT_NEAR(at.position.y, c.position.y, 0.5f);
    }
}

// The left edge counts as on screen and the right edge as off it: x 0 is in, x 1080 is out. Behind
// the camera the pointer goes to the bottom edge whether the projected y is 1900 or 960, while x
// stays 540.
INSTANTIATE_TEST_SUITE_P(
    Cases, WoundedPointerPlacement,
    ::testing::Values(
        PlaceCase{"OnScreen", {500, 900, 10}, false, {}},
        PlaceCase{"FarLeftAndBelow", {-4000, -300, 10}, true, {kBorder, kBorder}},
        PlaceCase{"ExactlyOnTheRightEdge", {kWidth, 900, 10}, true, {kWidth - kBorder, 900}},
        PlaceCase{"ExactlyOnTheLeftEdgeIsOnScreen", {0, 900, 10}, false, {}},
        PlaceCase{"AboveTheTopRight", {1500, 2500, 10}, true, {kWidth - kBorder, kHeight - kBorder}},
        PlaceCase{"BehindTheCameraMirroredToTheTopIsBelow", {540, 1900, -5}, true, {540, kBorder}},
        PlaceCase{"BehindTheCameraAtTheCentreIsBelow", {540, 960, -5}, true, {540, kBorder}}),
    [](const ::testing::TestParamInfo<PlaceCase>& c) { return std::string(c.param.name); });
