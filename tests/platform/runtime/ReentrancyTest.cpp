// Lifecycle calls made from inside hooks and routines while the runtime is in
// the middle of tearing an object down or running its routines.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/runtime/ComponentRegistry.h"

using namespace platform;
using testing_support::HookLog;
using testing_support::Recorder;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// On teardown, asks the world to destroy another object (a child it spawned).
class DestroysOnTeardown : public Component {
public:
    // A Ref reads as null once its object is gone, so the hook holds no dangling pointer if the
    // target was freed first.
    Ref<GameObject> target;
    // Chooses the one hook that makes the request: OnDisable when true, OnDestroy when false.
    bool inDisable = false;
    void OnDisable() override {
        if (inDisable) GetWorld().Destroy(target.Get());
    }
    void OnDestroy() override {
        if (!inDisable) GetWorld().Destroy(target.Get());
    }
};

class DestroyFromTeardown : public ::testing::TestWithParam<bool> {};

// The child is already going down with its parent when the parent's hook asks for its destruction,
// so two requests meet on one object. The second Step after Destroy gives any leftover request a
// frame in which to act; one OnDestroy and no objects must still be the result.
TEST_P(DestroyFromTeardown, DestroyingAChildFromTheParentsTeardownFreesItOnce) {
    HookLog log;
    World world;
    GameObject* parent = world.CreateObject("Parent");
    auto* d = parent->AddComponent<DestroysOnTeardown>();
    d->inDisable = GetParam();
    GameObject* child = world.CreateObject("Child", parent->GetTransform());
    child->AddComponent<Recorder>(&log, "c");
    d->target = child;
    world.Step(kFrame);

    world.Destroy(parent);
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(log.Count("c.OnDestroy"), 1);
}

INSTANTIATE_TEST_SUITE_P(FromOnDisableAndOnDestroy, DestroyFromTeardown, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "FromOnDisable" : "FromOnDestroy"); });

TEST(Reentrancy, DestroyingAChildThatIsQueuedBeforeItsParentIsHarmless) {
    HookLog log;
    World world;
    GameObject* parent = world.CreateObject("Parent");
    GameObject* child = world.CreateObject("Child", parent->GetTransform());
    child->AddComponent<Recorder>(&log, "c");
    GameObject* other = world.CreateObject("Other");
    // Other's teardown asks for the child after the parent is already queued.
    other->AddComponent<DestroysOnTeardown>()->target = child;
    world.Step(kFrame);
    // The queue order matters: Other is torn down first, and its OnDestroy requests the child
    // while the parent, which will take the child with it, is still waiting.
    world.Destroy(other);
    world.Destroy(parent);
    world.Step(kFrame);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(log.Count("c.OnDestroy"), 1);
}

// These counters are globals because the component is gone by the time the test reads them.
int g_lateRoutineSteps = 0;
int g_lateInvokes = 0;

int g_tickerUpdates = 0;
class Ticker : public Component {
public:
    void Update() override { ++g_tickerUpdates; }
};

// Starts work of its own from OnDestroy: none of it may outlive the component.
class SchedulesInOnDestroy : public Component {
public:
    void OnDestroy() override {
        StartRoutine(Later());
        Invoke<&SchedulesInOnDestroy::Fire>(0.0f);
        GetGameObject()->AddComponent<Ticker>();
    }
    void Fire() { ++g_lateInvokes; }
    Routine Later() {
        // StartRoutine runs the body up to the first wait at once, so the counter sits after the
        // wait and moves only if the routine is resumed later.
        co_await NextFrame{};
        ++g_lateRoutineSteps;
    }
};

TEST(Reentrancy, RoutinesDelayedCallsAndComponentsStartedInOnDestroyDieWithTheObject) {
    // Globals keep their values between tests, so they are cleared before use.
    g_lateRoutineSteps = g_lateInvokes = g_tickerUpdates = 0;
    World world;
    GameObject* go = world.CreateObject("Go");
    go->AddComponent<SchedulesInOnDestroy>();
    world.Step(kFrame);
    world.Destroy(go);
    world.Step(kFrame);
    // Extra frames in which a surviving routine, zero-delay call or Ticker would raise its
    // counter.
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    EXPECT_EQ(g_lateRoutineSteps, 0);
    EXPECT_EQ(g_lateInvokes, 0);
    EXPECT_EQ(g_tickerUpdates, 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

int g_childSteps = 0;

// A routine that switches its own object off and then awaits a nested routine.
class HidesThenWaits : public Component {
public:
    Routine Run() {
        co_await NextFrame{};
        // This ends the object's routines, the running one included, yet the body carries on to
        // its next co_await; that wait must not let Child run.
        GetGameObject()->SetActive(false);
        co_await Child();
    }
    Routine Child() {
        co_await NextFrame{};
        ++g_childSteps;
    }
};

TEST(Reentrancy, ARoutineEndedByItsOwnDeactivationStartsNoNestedRoutine) {
    g_childSteps = 0;
    World world;
    auto* h = world.CreateObject("H")->AddComponent<HidesThenWaits>();
    h->StartRoutine(h->Run());
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    EXPECT_EQ(g_childSteps, 0);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

class LongNamedRegistryProbe : public Component {};

TEST(ComponentRegistry, RegisteringAgainKeepsTheTypeNameOfExistingComponents) {
    // At 31 characters the name exceeds the inline buffer of the common std::string
    // implementations, so its text is on the heap, where a component pointing into a replaced
    // string would read freed memory.
    const std::string name = "LongNamedRegistryProbeComponent";
    ComponentRegistry::Global().Register<LongNamedRegistryProbe>(name);
    World world;
    Component* c = ComponentRegistry::Global().Add(world.CreateObject("P"), name);
    ASSERT_NE(c, nullptr);
    ComponentRegistry::Global().Register<LongNamedRegistryProbe>(name);
    EXPECT_EQ(std::string(c->TypeName()), name);
}

}  // namespace

namespace {
constexpr float kStep = 1.0f / 60.0f;

// Counts its own hooks and routine steps.
class Probe : public Component {
public:
    int enables = 0, disables = 0, steps = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    Routine Tick() {
        while (true) {
            // Counted before the wait, so StartRoutine itself makes the first step.
            ++steps;
            co_await NextFrame{};
        }
    }
};

// Switches another object off from its Awake.
class HidesOnAwake : public Component {
public:
    Ref<GameObject> target;
    // target has to be set before Awake runs, hence the tests add this component inside a batch
    // and set target before EndBatch.
    void Awake() override { target->SetActive(false); }
};
}  // namespace

TEST(Reentrancy, ReparentingUnderAnInactiveParentDisablesAndBackUnderAnActiveOneEnables) {
    World world;
    GameObject* shown = world.CreateObject("Shown");
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->SetActive(false);
    GameObject* item = world.CreateObject("Item", shown->GetTransform());
    auto* p = item->AddComponent<Probe>();
    p->StartRoutine(p->Tick());

    item->GetTransform()->SetParent(hidden->GetTransform());
    EXPECT_FALSE(item->ActiveInHierarchy());
    EXPECT_EQ(p->disables, 1);
    EXPECT_EQ(world.Routines().Count(), 0u) << "routines end when the object leaves the active hierarchy";

    item->GetTransform()->SetParent(shown->GetTransform());
    // One enable came from AddComponent and one from the move back.
    EXPECT_EQ(p->enables, 2);
    world.Step(kStep);
    EXPECT_TRUE(p->IsActiveAndEnabled());
    EXPECT_EQ(p->steps, 1) << "the stopped routine stays stopped";
}

TEST(Reentrancy, AnAwakeThatHidesALaterObjectOfTheSameLoadKeepsThatObjectAsleep) {
    World world;
    world.BeginBatch();
    GameObject* first = world.CreateObject("First");
    GameObject* second = world.CreateObject("Second");
    auto* hider = first->AddComponent<HidesOnAwake>();
    hider->target = second;
    auto* p = second->AddComponent<Probe>();
    // First wakes before Second here, so Second is hidden before its own turn comes.
    world.EndBatch();
    world.Step(kStep);
    EXPECT_EQ(p->enables, 0);
    EXPECT_FALSE(p->IsActiveAndEnabled());
    second->SetActive(true);
    EXPECT_EQ(p->enables, 1);
}

TEST(Reentrancy, AnAwakeThatHidesItsOwnObjectStopsTheRestOfItsLoad) {
    World world;
    world.BeginBatch();
    GameObject* go = world.CreateObject("Go");
    go->AddComponent<HidesOnAwake>()->target = go;
    auto* p = go->AddComponent<Probe>();
    GameObject* child = world.CreateObject("Child", go->GetTransform());
    auto* c = child->AddComponent<Probe>();
    world.EndBatch();
    EXPECT_EQ(p->enables + c->enables, 0);
    // HidesOnAwake has already had its Awake, which runs once, so this activation is not undone
    // and both probes are enabled.
    go->SetActive(true);
    EXPECT_EQ(p->enables, 1);
    EXPECT_EQ(c->enables, 1);
}

TEST(Reentrancy, DelayedCallsOfADestroyedComponentNeverFire) {
    g_lateInvokes = 0;
    World world;
    GameObject* go = world.CreateObject("Go");
    auto* s = go->AddComponent<SchedulesInOnDestroy>();
    // 0.05 s is three frames; the object goes at the end of the second, before the call is due.
    // Its OnDestroy adds a zero-delay call, which must not fire either.
    s->Invoke<&SchedulesInOnDestroy::Fire>(0.05f);
    world.Step(kStep);
    world.Destroy(go);
    for (int i = 0; i < 10; ++i) world.Step(kStep);
    EXPECT_EQ(g_lateInvokes, 0);
}
