/*
 * Checks the order and number of hook calls that components receive from a World as their objects
 * are created, activated, stepped and destroyed. Recorder components write the hooks they get into
 * a HookLog, and the tests compare positions and counts in that log after calling World::Step.
 * Several tests share LoadedScene, which builds its objects inside a batch; others create objects
 * directly, so hooks can run during the creating call. A log has to be declared before its world,
 * because components may still write to it while the world is destroyed.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using platform::GameObject;
using platform::Ref;
using platform::World;
using testing_support::HookLog;
using testing_support::Recorder;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Builds a small scene the way the loader does: objects first, lifecycle after.
struct LoadedScene {
    HookLog log;  // outlives the world: its components log while it is torn down
    World world;
    GameObject* a = nullptr;
    GameObject* child = nullptr;
    GameObject* hidden = nullptr;

    LoadedScene() {
        world.BeginBatch();
        a = world.CreateObject("A");
        a->AddComponent<Recorder>(&log, "a1");
        a->AddComponent<Recorder>(&log, "a2");
        child = world.CreateObject("Child", a->GetTransform());
        child->AddComponent<Recorder>(&log, "c");
        hidden = world.CreateObject("Hidden");
        // Switched off before its component is added, so EndBatch leaves h without Awake until a
        // test activates the object.
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>(&log, "h");
        EXPECT_TRUE(log.entries.empty()) << "nothing runs while the batch is open";
        world.EndBatch();
    }
};
}  // namespace

TEST(Lifecycle, EveryAwakeAndOnEnableOfASceneRunBeforeAnyStart) {
    LoadedScene s;
    s.world.Step(kFrame);
    const int firstStart = s.log.IndexOf("a1.Start");
    // IndexOf gives -1 for a missing entry, so a1.Start must be found before its position can
    // serve as a bound.
    ASSERT_GE(firstStart, 0);
    for (const char* e : {"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "c.Awake", "c.OnEnable"})
        EXPECT_LT(s.log.IndexOf(e), firstStart) << e;
    EXPECT_LT(s.log.IndexOf("c.Start"), s.log.IndexOf("a1.Update"));
    EXPECT_LT(s.log.IndexOf("a1.Update"), s.log.IndexOf("a1.LateUpdate"));
}

TEST(Lifecycle, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    LoadedScene s;
    s.world.Step(kFrame);
    EXPECT_EQ(s.log.IndexOf("h.Awake"), -1);
    s.hidden->SetActive(true);
    EXPECT_GE(s.log.IndexOf("h.Awake"), 0);
    EXPECT_LT(s.log.IndexOf("h.Awake"), s.log.IndexOf("h.OnEnable"));
    EXPECT_EQ(s.log.IndexOf("h.Start"), -1) << "Start waits for the next frame";
    s.world.Step(kFrame);
    EXPECT_LT(s.log.IndexOf("h.Start"), s.log.IndexOf("h.Update"));

    // This round trip adds one OnDisable and a second OnEnable, the first having come from the
    // activation above; Awake and Start are not repeated.
    s.hidden->SetActive(false);
    s.hidden->SetActive(true);
    EXPECT_EQ(s.log.Count("h.Awake"), 1);
    EXPECT_EQ(s.log.Count("h.Start"), 1);
    EXPECT_EQ(s.log.Count("h.OnEnable"), 2);
    EXPECT_EQ(s.log.Count("h.OnDisable"), 1);
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndDisablingAComponentRunsOnlyOnDisable) {
    LoadedScene s;
    s.world.Step(kFrame);
    s.a->SetActive(false);
    EXPECT_EQ(s.log.Count("c.OnDisable"), 1);
    s.log.entries.clear();
    s.world.Step(kFrame);
    EXPECT_EQ(s.log.Count("a1.Update"), 0);
    EXPECT_EQ(s.log.Count("c.Update"), 0);

    s.a->SetActive(true);
    auto* rec = s.child->GetComponent<Recorder>();
    // Reactivating the parent logged OnEnable calls, which have to go before the exact comparison
    // below.
    s.log.entries.clear();
    rec->SetEnabled(false);
    EXPECT_EQ(s.log.entries, std::vector<std::string>{"c.OnDisable"});
    s.world.Step(kFrame);
    EXPECT_EQ(s.log.Count("c.Update"), 0);
    EXPECT_EQ(s.log.Count("a1.Update"), 1);
}

namespace {
// Spawns a copy while the frame runs, as creators and spawners do.
class Spawner : public platform::Component {
public:
    Spawner(HookLog* log) : log_(log) {}
    void Update() override {
        // Without this guard each later frame would spawn another copy and put extra entries in
        // the log.
        if (spawned_) return;
        spawned_ = true;
        GameObject* copy = GetWorld().CreateObject("Copy");
        copy->AddComponent<Recorder>(log_, "copy");
        // Logged after AddComponent returns, so its place in the log shows that Awake and OnEnable
        // ran inside that call.
        log_->Add("spawner", "spawned");
    }

private:
    HookLog* log_;
    bool spawned_ = false;
};
}  // namespace

TEST(Lifecycle, RunTimeCopyWakesAtOnceAndStartsBeforeItsFirstUpdateNextFrame) {
    HookLog log;
    World world;
    world.CreateObject("S")->AddComponent<Spawner>(&log);
    world.Step(kFrame);
    const std::vector<std::string> frame1{"copy.Awake", "copy.OnEnable", "spawner.spawned"};
    EXPECT_EQ(log.entries, frame1) << "no per-frame step before its Start";
    log.entries.clear();
    world.Step(kFrame);
    EXPECT_EQ(log.entries.at(0), "copy.Start");
    EXPECT_EQ(log.Count("copy.Update"), 1);
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndRefsReadNullAfter) {
    LoadedScene s;
    s.world.Step(kFrame);
    Ref<GameObject> refA(s.a);
    Ref<Recorder> refChild(s.child->GetComponent<Recorder>());
    s.world.Destroy(s.a);
    EXPECT_TRUE(refA) << "still there until the frame ends";
    s.log.entries.clear();
    s.world.Step(kFrame);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_EQ(s.log.Count("a1.Update"), 1) << "it still takes part in the frame it is destroyed in";
    EXPECT_LT(s.log.IndexOf("c.OnDisable"), s.log.IndexOf("c.OnDestroy"));
    EXPECT_EQ(s.log.Count("a1.OnDestroy"), 1);
    // Child went down with A, its parent, which leaves Hidden as the one root.
    EXPECT_EQ(s.world.Roots().size(), 1u);
}

TEST(Lifecycle, DelayedDestroyWaitsItsGameTime) {
    HookLog log;
    World world;
    GameObject* go = world.CreateObject("X");
    go->AddComponent<Recorder>(&log, "x");
    Ref<GameObject> ref(go);
    world.Destroy(go, 0.5f);
    // 29 frames of 1/60 s make about 0.483 s, short of the 0.5 s delay; the 30th reaches it.
    for (int i = 0; i < 29; ++i) world.Step(kFrame);
    EXPECT_TRUE(ref);
    world.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, NeverActivatedObjectGetsNoOnDestroy) {
    HookLog log;
    World world;
    GameObject* go = world.CreateObject("X");
    go->SetActive(false);
    go->AddComponent<Recorder>(&log, "x");
    // The inactive object never had Awake, so its removal logs neither OnDisable nor OnDestroy.
    world.Destroy(go);
    world.Step(kFrame);
    EXPECT_TRUE(log.entries.empty());
}

TEST(Lifecycle, HooksAreDispatchedOnlyToOverrides) {
    class Quiet : public platform::Component {};
    class OnlyUpdate : public platform::Component {
    public:
        void Update() override {}
    };
    EXPECT_EQ(platform::HookMaskOf<Quiet>(), 0u);
    EXPECT_EQ(platform::HookMaskOf<OnlyUpdate>(), platform::kHookUpdate);
    // Recorder overrides other hooks, so the mask is narrowed to the one bit that must be clear.
    EXPECT_EQ(platform::HookMaskOf<Recorder>() & platform::kHookTriggerEnter, 0u);
}
