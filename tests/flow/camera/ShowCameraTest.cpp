// Camera shows and the gameplay pause on a small level with the camera rig:
// the show camera takes the view for its delay while the player's movement,
// wallet and stacks are held still, then everything is handed back.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/CurrencyHolder.h"
#include "support/TestLevel.h"
#include "flow/BodyMovement.h"
#include "flow/ShowCamera.h"
#include "model/IStopable.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEvents.h"
#include "stacks/StackPresenter.h"

using testlevel::TestFolders;
using testlevel::TestLevel;

namespace {

// Loads a level from JSON, keeps the joystick pushed and steps frames to see which camera is live
// and whether the player is held. Show raises the camera's priority and pauses the player's
// stoppable components within the call; after the delay both are undone. Frames are the clock: 120
// of them make the 2 s delay. This list is global because the scene loader creates the recorders,
// so the fixture must empty it before each test.
std::vector<std::string> g_calls;  // Pause/Continue calls of the recorders, in order

/// A stoppable component that records its calls under its label.
class StopRecorder : public platform::Component, public Velmor::IdleGame::IStopable {
public:
    // The label comes from the scene JSON, which lets two recorders on one object be told apart.
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_label", _label); }
    void Pause() override { g_calls.push_back("Pause " + _label); }
    void Continue() override { g_calls.push_back("Continue " + _label); }

private:
    std::string _label;
};

// The recorders stand first and last on the player, around the movement, wallet, stack and the
// pause component itself, so their calls reveal the order and that components after GameplayPause
// are reached. The priorities 10 and 11 let the tutorial camera win over the player's once it is
// active. A blend time of 0 keeps camera changes free of a transition.
constexpr const char* kScene = R"({"objects": [
    {"name": "Main Camera", "transform": {"position": [0, 10, -10]},
     "components": [{"type": "Camera", "fields": {"_blendTime": 0}}]},
    {"name": "Player Cam", "transform": {"position": [0, 12, -8]},
     "components": [{"type": "VirtualCamera", "fields": {"Priority": 10}}]},
    {"name": "Tutorial Cam", "active": false, "transform": {"position": [5, 12, -8]},
     "components": [{"type": "VirtualCamera", "fields": {"Priority": 11}}]},
    {"name": "Show Camera", "components": [{"type": "VirtualCamera"},
                                           {"type": "ShowCamera", "fields": {"_delay": 2}}]},
    {"name": "Ground", "components": [{"type": "NavMeshSurface", "fields": {"size": [60, 0, 60]}}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Joystick", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1]}},
            {"type": "Joystick"}]}]},
    {"name": "Player", "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}},
        {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 0}},
        {"type": "StopRecorder", "fields": {"_label": "first"}},
        {"type": "BodyMovement", "fields": {"_input": {"ref": "Canvas/Joystick"}}},
        {"type": "SoftCurrencyHolder"},
        {"type": "PlayerStackPresenter", "fields": {"_capacity": 5}},
        {"type": "GameplayPause", "fields": {"_camera": {"ref": "Show Camera"}}},
        {"type": "StopRecorder", "fields": {"_label": "last"}}]},
    {"name": "Target A", "transform": {"position": [10, 0, 10]}},
    {"name": "Target B", "transform": {"position": [-10, 0, 10]}},
    {"name": "Test Trigger", "transform": {"position": [-10, 0, -10]}, "components": [
        {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
        {"type": "TestShowTrigger", "fields": {"_camera": {"ref": "Show Camera"}}}]},
    {"name": "Stranger", "transform": {"position": [30, 0, 30]}, "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.25}}]}
]})";

class ShowCameraTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before Load, because the scene refers to the recorder by this name.
        platform::ComponentRegistry::Global().Register<StopRecorder>("StopRecorder");
        g_calls.clear();
        dirs.WriteAsset("scenes/Test.json", kScene);
        level = std::make_unique<TestLevel>(dirs);
        level->Load("scenes/Test.json");
        show = level->Get<ShowCamera>("Show Camera");
        showCam = level->Get<platform::VirtualCamera>("Show Camera");
        wallet = level->Get<Velmor::IdleGame::SoftCurrencyHolder>("Player");
        stack = level->Get<Velmor::IdleGame::StackPresenter>("Player");
        movement = level->Get<Velmor::IdleGame::Examples::BodyMovement>("Player");
        level->Frames(2);
        // The player walks along +x the whole time.
        platform::PointerEvent e;
        // A press followed by a drag of 100 to the right, never released, so the movement has
        // input during every show and can pick up again by itself afterwards.
        e.position = {540, 960};
        auto* joystick = level->Get<platform::Joystick>("Joystick");
        joystick->OnPointerDown(e);
        e.position.x += 100;
        joystick->OnDrag(e);
        level->Frames(2);
    }

    platform::Transform* Target(const std::string& name) { return level->Find(name)->GetTransform(); }
    // The rig picks the live camera as frames run, so step a frame after a priority change before
    // relying on this.
    platform::VirtualCamera* Live() { return level->cameraRig.LiveCamera(); }
    /// Whether the wallet and the stack are paused now (an add is dropped).
    bool Paused() {
        // Probes by adding 1 and looking for a change. On a working wallet the coin stays, so each
        // call that returns false also raises the balance by 1.
        const int before = wallet->Value();
        wallet->Add(1);
        const bool walletPaused = wallet->Value() == before;
        EXPECT_EQ(walletPaused, !stack->CanWork()) << "the wallet and the stack pause together";
        return walletPaused;
    }
    float X() { return movement->GetTransform()->Position().x; }

    // Declared before the level, so the folders outlive the level that uses them.
    TestFolders dirs{"showcamera"};
    std::unique_ptr<TestLevel> level;
    // These point into the loaded level, which owns the components; SetUp fills them anew for each
    // test.
    ShowCamera* show = nullptr;
    platform::VirtualCamera* showCam = nullptr;
    Velmor::IdleGame::SoftCurrencyHolder* wallet = nullptr;
    Velmor::IdleGame::StackPresenter* stack = nullptr;
    Velmor::IdleGame::Examples::BodyMovement* movement = nullptr;
};

// INT_MIN is below the player camera's 10, so the show camera can stay active all the time without
// taking the view.
TEST_F(ShowCameraTest, RestsAtTheLowestPriorityUntilAShowStarts) {
    EXPECT_EQ(showCam->Priority, INT_MIN);
    EXPECT_EQ(Live(), level->Get<platform::VirtualCamera>("Player Cam"));
    EXPECT_FALSE(Paused());
}

// Steps to both sides of the end: after 119 frames the hold still stands, and the 120th lifts it.
TEST_F(ShowCameraTest, ShowHoldsTheTargetAndPausesThePlayerForExactlyTheDelay) {
    std::vector<float> activated;
    show->Activated.Add(this, [&activated](float delay) { activated.push_back(delay); });
    show->Show(Target("Target A"));
    // Checked before any frame runs: Activated is raised once, inside Show, and carries the 2 s
    // delay from the scene.
    EXPECT_EQ(activated, std::vector<float>{2.0f});
    EXPECT_EQ(showCam->Priority, INT_MAX);
    EXPECT_EQ(showCam->Follow.Get(), Target("Target A"));
    EXPECT_EQ(showCam->LookAt.Get(), Target("Target A"));

    // Taken at the start of the show to measure drift. At the scene's agent speed of 3, 119 frames
    // of walking would cover about 6 units, so the bound of 1 separates finishing a step from
    // walking on.
    const float shownAt = X();
    level->Frames(119);
    EXPECT_EQ(Live(), showCam);
    EXPECT_TRUE(Paused()) << "119 frames of 120 are still inside the show";
    EXPECT_EQ(movement->MovementSpeed(), 0.0f);
    EXPECT_LE(X() - shownAt, 1.0f + 1e-4f) << "the player only finished its last step";
    level->Frames(1);
    EXPECT_FALSE(Paused()) << "2 s after the show began the player resumes";
    EXPECT_EQ(showCam->Priority, INT_MIN);
    EXPECT_EQ(showCam->Follow.Get(), Target("Target A")) << "the reset leaves the targets";
    // The priority is already reset, but the rig needs this frame to choose again and the movement
    // to read the joystick.
    level->Frames(1);
    EXPECT_EQ(Live(), level->Get<platform::VirtualCamera>("Player Cam"));
    EXPECT_EQ(movement->MovementSpeed(), 1.0f) << "the joystick is still pushed";
}

// The second show begins at frame 60 and its own delay would run to frame 180. The first show's
// timer is not cancelled, so at frame 60 + 59 the player is still held and at frame 120 both shows
// are over.
TEST_F(ShowCameraTest, SecondShowStartedDuringTheFirstEndsAtTheFirstShowsEnd) {
    show->Show(Target("Target A"));
    level->Frames(60);
    show->Show(Target("Target B"));
    EXPECT_EQ(showCam->Follow.Get(), Target("Target B"));
    level->Frames(59);
    EXPECT_TRUE(Paused());
    level->Frames(1);
    EXPECT_FALSE(Paused()) << "the first show's resume ends the second show too";
    EXPECT_EQ(showCam->Priority, INT_MIN);
    level->Frames(60);  // the second show's own reset comes and changes nothing
    EXPECT_FALSE(Paused());
    EXPECT_EQ(showCam->Priority, INT_MIN);
}

// Three priorities compete: 10 for the player, 11 for the tutorial and INT_MAX for the show. After
// 1 + 120 frames the reset has happened and the rig has chosen again, which gives the tutorial
// camera, not the player's.
TEST_F(ShowCameraTest, ShowBeatsTheTutorialCameraWhichIsSeenAgainAfterwards) {
    level->Find("Tutorial Cam")->SetActive(true);
    level->Frames(1);
    auto* tutorial = level->Get<platform::VirtualCamera>("Tutorial Cam");
    // An assertion that stops the test, because the later return to the tutorial camera means
    // nothing if it was not live before the show.
    ASSERT_EQ(Live(), tutorial);
    show->Show(Target("Target A"));
    level->Frames(1);
    EXPECT_EQ(Live(), showCam);
    level->Frames(120);
    EXPECT_EQ(Live(), tutorial);
}

// The first list is compared without running a frame, so pausing must happen inside Show. Resuming
// goes in the same order, not in reverse.
TEST_F(ShowCameraTest, PauseAndResumeReachEveryStoppableInComponentOrder) {
    show->Show(Target("Target A"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Pause first", "Pause last"}));
    level->Frames(120);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Pause first", "Pause last", "Continue first", "Continue last"}));
}

struct TriggerCase {
    const char* name;
    const char* visitor;
    bool shows;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class TestTrigger : public ShowCameraTest, public testing::WithParamInterface<TriggerCase> {};

// The visitor is put at the trigger's own position and given three frames for the overlap to be
// noticed. Being a collider is not enough: the stranger has one too, but no BodyMovement.
TEST_P(TestTrigger, StartsAShowOfItselfOnlyForAColliderWithMovement) {
    level->Place(GetParam().visitor, {-10, 0, -10});
    level->Frames(3);
    if (GetParam().shows) {
        EXPECT_EQ(showCam->Priority, INT_MAX);
        // The trigger passes its own object as the target, so the camera follows the place and not
        // the visitor.
        EXPECT_EQ(showCam->Follow.Get(), Target("Test Trigger"));
    } else {
        EXPECT_EQ(showCam->Priority, INT_MIN);
        // An empty list shows that the player was not paused even for a moment, which the resting
        // priority alone could not tell.
        EXPECT_TRUE(g_calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Visitors, TestTrigger,
                         testing::Values(TriggerCase{"Player", "Player", true},
                                         TriggerCase{"ColliderWithoutMovement", "Stranger", false}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
