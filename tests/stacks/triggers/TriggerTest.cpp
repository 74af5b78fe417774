// Typed trigger volumes, driven through the physics layer: visitors are moved
// by their transforms and the world is stepped at 60 frames per second.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"
#include "stacks/Trigger.h"

namespace {

using platform::GameObject;

/// The visitor type the test volume reacts to.
class Visitor : public platform::Component {};

using Log = std::vector<std::string>;

/// A test form of the volume that also records its protected hooks.
class VisitorTrigger : public Velmor::IdleGame::Trigger<Visitor> {
public:
    // Hook skips recording while this is null; the fixture points it at its own log right after
    // creating the component, before a visitor exists.
    Log* hooks = nullptr;

protected:
    void OnEnter(Visitor* v) override { Hook("OnEnter", v); }
    void OnExit(Visitor* v) override { Hook("OnExit", v); }

private:
    // The visitor is dereferenced unchecked once a log is attached, so both hooks rely on being
    // handed a live visitor.
    void Hook(const char* what, Visitor* v) {
        if (hooks) hooks->push_back(std::string(what) + " " + v->GetGameObject()->Name());
    }
};

// Each test gets a fresh world with one box volume at the origin and three logs: `events` and
// `stays` are fed by the public events, `hooks` by the protected overrides. Keeping them apart
// lets a test tell which of the two channels fired.
class TriggerTest : public ::testing::Test {
protected:
    TriggerTest() {
        GameObject* zone = world.CreateObject("zone");
        zoneCollider = zone->AddComponent<platform::BoxCollider>();
        zoneCollider->SetSize({2, 2, 2});
        trigger = zone->AddComponent<VisitorTrigger>();
        trigger->hooks = &hooks;
        // `this` is the key of the subscription. The repair test adds a second Exit handler under
        // the same key and still expects this one to run.
        trigger->Enter.Add(this, [this](Visitor* v) { events.push_back("Enter " + v->GetGameObject()->Name()); });
        trigger->Stay.Add(this, [this](Visitor* v) { stays.push_back(v->GetGameObject()->Name()); });
        trigger->Exit.Add(this, [this](Visitor* v) { events.push_back("Exit " + v->GetGameObject()->Name()); });
    }

    /// A visitor (with a Visitor component unless `typed` is false), far outside.
    GameObject* Make(const std::string& name, bool typed = true) {
        GameObject* go = world.CreateObject(name);
        go->GetTransform()->SetPosition(kOutside);
        // At x = 0.5 the sphere spans 0.25 to 0.75, so visitors placed at -0.5 and 0.5 are both
        // inside the volume without touching each other.
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.25f);
        if (typed) go->AddComponent<Visitor>();
        return go;
    }
    void Place(GameObject* go, glm::vec3 p) { go->GetTransform()->SetPosition(p); }
    /// Frames at 60 fps; three of them always contain at least one physics step.
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    }
    std::vector<std::string> Inside() const {
        std::vector<std::string> names;
        // An entry whose visitor is null is shown as "<gone>", so a stale entry makes a comparison
        // fail instead of crashing the test.
        for (const auto& v : trigger->EnteredObjects())
            names.push_back(v.visitor ? v.visitor->GetGameObject()->Name() : "<gone>");
        return names;
    }

    static constexpr glm::vec3 kOutside{20, 0, 0};
    // The world must be declared before the physics layer, which is constructed from it; both
    // exist before the constructor body creates the zone, and they are torn down in reverse order.
    platform::World world;
    platform::PhysicsWorld physics{world};
    platform::BoxCollider* zoneCollider = nullptr;
    VisitorTrigger* trigger = nullptr;
    Log events, stays, hooks;
};

// The fixture never sets the flag itself, so it can only come from adding the trigger component to
// the object.
TEST_F(TriggerTest, CreationMakesTheOwnColliderATrigger) { EXPECT_TRUE(zoneCollider->IsTrigger()); }

TEST_F(TriggerTest, VisitorWalkingInAndOutRaisesEnterStaysAndExit) {
    GameObject* a = Make("a");
    Place(a, {0, 0, 0});
    Frames();
    EXPECT_EQ(events, (Log{"Enter a"}));
    EXPECT_EQ(Inside(), (std::vector<std::string>{"a"}));
    Frames(6);
    // Six frames are 0.1 s. The count is a lower bound because physics steps need not line up with
    // frames.
    EXPECT_GE(stays.size(), 3u);
    Place(a, kOutside);
    Frames();
    EXPECT_EQ(events, (Log{"Enter a", "Exit a"}));
    EXPECT_EQ(hooks, (Log{"OnEnter a", "OnExit a"}));
    EXPECT_TRUE(Inside().empty());
}

TEST_F(TriggerTest, ColliderWithoutTheVisitorTypeIsIgnoredEntirely) {
    GameObject* stranger = Make("stranger", false);
    Place(stranger, {0, 0, 0});
    Frames(6);
    Place(stranger, kOutside);
    Frames();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(stays.empty());
    EXPECT_TRUE(Inside().empty());
}

TEST_F(TriggerTest, DisableWithTwoInsideRaisesTwoExitsInEntryOrderAndEmptiesTheList) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    // The visitor created second enters first, so the expected order "b", "a" can only be the
    // order of entry and not that of creation.
    Place(b, {0.5f, 0, 0});
    Frames();
    Place(a, {-0.5f, 0, 0});
    Frames();
    ASSERT_EQ(Inside(), (std::vector<std::string>{"b", "a"}));
    events.clear();
    hooks.clear();

    trigger->Disable();
    // No frame is stepped between Disable and this check, so both exits must be raised inside the
    // call.
    EXPECT_EQ(events, (Log{"Exit b", "Exit a"}));
    EXPECT_TRUE(hooks.empty()) << "Disable does not call OnExit";
    EXPECT_TRUE(Inside().empty());
    EXPECT_FALSE(zoneCollider->Enabled());
    Frames();
    EXPECT_EQ(events.size(), 2u) << "a switched-off volume reports nothing";

    // Switched on again, both are reported anew.
    trigger->Enable();
    Frames();
    // The log was not cleared after Disable, so its two exits still lead. Both visitors are found
    // anew together, and the earlier entry order b, a is not kept.
    EXPECT_EQ(events, (Log{"Exit b", "Exit a", "Enter a", "Enter b"}));
}

enum class SwitchOff { Collider, Object };

// Runs the same body once for a disabled collider and once for an inactive object, since the
// volume has to treat both as a leave.
class SwitchedOffVisitorTest : public TriggerTest, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(SwitchedOffVisitorTest, LeavesOnTheNextFrameAloneAndTheOtherStaysListed) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    Place(a, {-0.5f, 0, 0});
    Place(b, {0.5f, 0, 0});
    Frames();
    ASSERT_EQ(Inside().size(), 2u);
    events.clear();
    hooks.clear();

    if (GetParam() == SwitchOff::Collider) b->GetComponent<platform::Collider>()->SetEnabled(false);
    else b->SetActive(false);
    EXPECT_TRUE(events.empty()) << "nothing happens before the frame's repair";
    // A single frame need not contain a physics step, so the exit has to come from the volume's
    // own per-frame check.
    Frames(1);
    EXPECT_EQ(events, (Log{"Exit b"}));
    EXPECT_EQ(hooks, (Log{"OnExit b"}));
    EXPECT_EQ(Inside(), (std::vector<std::string>{"a"}));
    // More frames, with a physics step among them, show that the same leave is not reported a
    // second time.
    Frames();
    EXPECT_EQ(events.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, SwitchedOffVisitorTest, ::testing::Values(SwitchOff::Collider, SwitchOff::Object),
                         [](const auto& p) { return std::string(p.param == SwitchOff::Collider ? "Collider" : "Object"); });

TEST_F(TriggerTest, DestroyedVisitorDropsOutOfTheListWithoutExit) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    Place(a, {-0.5f, 0, 0});
    Place(b, {0.5f, 0, 0});
    Frames();
    events.clear();

    world.Destroy(b);
    Frames();
    EXPECT_TRUE(events.empty());
    // Unlike `events`, this log was not cleared, so the two OnEnter lines from before the
    // destruction are still in it.
    EXPECT_EQ(hooks.size(), 2u) << "only the two enters";
    EXPECT_EQ(Inside(), (std::vector<std::string>{"a"}));
}

TEST_F(TriggerTest, LeaveOfAVisitorNotInTheListStillRaisesExit) {
    // The collider walks in before it carries a visitor component, so its
    // entry is ignored; it becomes a visitor while inside, then leaves.
    GameObject* a = Make("a", false);
    Place(a, {0, 0, 0});
    Frames();
    a->AddComponent<Visitor>();
    Frames();
    ASSERT_TRUE(Inside().empty());
    ASSERT_TRUE(events.empty());

    Place(a, kOutside);
    Frames();
    EXPECT_EQ(events, (Log{"Exit a"}));
    EXPECT_EQ(hooks, (Log{"OnExit a"}));
}

TEST_F(TriggerTest, ColliderEnteringTwiceWithoutLeavingIsRecordedTwiceAndOneLeaveRemovesOne) {
    GameObject* a = Make("a");
    Place(a, {0, 0, 0});
    Frames();
    // Switching the volume's own collider off and on (not through Disable)
    // keeps the list, and the physics layer reports the visitor entering again.
    zoneCollider->SetEnabled(false);
    // No step runs between the two calls, so the visitor never moves and nothing reports it as
    // leaving.
    zoneCollider->SetEnabled(true);
    Frames();
    EXPECT_EQ(events, (Log{"Enter a", "Enter a"}));
    EXPECT_EQ(Inside(), (std::vector<std::string>{"a", "a"}));

    Place(a, kOutside);
    Frames();
    EXPECT_EQ(events, (Log{"Enter a", "Enter a", "Exit a"}));
    // Two entries and one leave: the list goes from {a, a} to {a}, so one entry outlives the
    // visitor's departure.
    EXPECT_EQ(Inside(), (std::vector<std::string>{"a"}));
}

TEST_F(TriggerTest, ExitHandlerThatDisablesTheVolumeDuringTheRepairIsSafe) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    Place(a, {-0.5f, 0, 0});
    Place(b, {0.5f, 0, 0});
    Frames();
    // Runs while the repair is reporting b. The list still holds a, so Disable is called from
    // inside the handler and raises a's exit there, emptying the list under the running repair.
    // The size check keeps it from calling Disable once nothing is listed.
    trigger->Exit.Add(this, [this](Visitor*) {
        if (trigger->EnteredObjects().size() > 0) trigger->Disable();
    });
    b->SetActive(false);
    Frames(1);
    EXPECT_TRUE(Inside().empty());
    // "Exit b" precedes "Exit a" because the second exit is raised from within the handling of the
    // first, and each visitor must appear once.
    EXPECT_EQ(events, (Log{"Enter a", "Enter b", "Exit b", "Exit a"}));
}

}  // namespace
