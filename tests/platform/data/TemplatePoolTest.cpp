// The template pool: a copy taken again behaves as a fresh Instantiate (the
// whole lifecycle, the template's values, nothing left of its previous life),
// destroying it ends its life where and when the world destroys objects, and
// the pool grows only when nothing is parked.
#include <algorithm>

#include "DataTestSupport.h"
#include "platform/data/TemplatePool.h"
#include "platform/runtime/Reusable.h"

namespace data_tests {
namespace {

// Takes copies from a TemplatePool, lets them live some frames, ends them with World().Destroy and
// compares them with copies from Instantiate. A copy is not handed back by a call of its own:
// destroying it parks it at the end of the frame in which the destruction falls due. The tests
// therefore go Take, Frames, Destroy, Frames, and look for parked copies only after the last step.
// Hook order is read from Recording's log and Listener's doings from Events().
// TemplatePool::Growths() is a running total, so only differences of it are compared.
constexpr float kFrame = 1.0f / 60.0f;

/// The event a pooled Listener hears; set by the test.
platform::Event<>* g_horn = nullptr;
/// What pooled components did, in order ("heard", "routine", "invoke", "reset").
std::vector<std::string>& Events() {
    // One log for the whole test program, created on first use; the fixture's SetUp empties it for
    // each test.
    static std::vector<std::string> log;
    return log;
}

/// Leaves something behind in every way a life can: a handler attached in
/// Awake and never removed, a routine and a delayed call from Start, and a
/// run-time counter that the template does not hold (put back by ResetForReuse).
class Listener : public platform::Component, public platform::Reusable {
public:
    void Awake() override {
        // Most tests leave g_horn null. Awake runs again in every life, so a handler surviving
        // from the previous life would make one Raise log "heard" twice.
        if (g_horn) g_horn->Add<&Listener::Heard>(this);
    }
    void Start() override {
        // The routine and the delayed call both fall due one second after Start, so a test can let
        // a life end before either has run.
        StartRoutine(Later());
        Invoke<&Listener::Late>(1.0f);
    }
    // Runs when a parked copy is taken, not when it is parked. That includes the first Take of a
    // copy made by Prepare, which has had no life yet.
    void ResetForReuse() override {
        hits = 0;
        Events().push_back("reset");
    }
    void PrepareStorage() override {
        EXPECT_FALSE(GetGameObject()->ActiveInHierarchy()) << "made ahead while parked";
        // A counter above 0 would mean the copy has already lived, so the text tells the two cases
        // apart.
        Events().push_back(hits == 0 ? "prepare" : "prepare after a life");
    }
    int hits = 0;

private:
    void Heard() {
        ++hits;
        Events().push_back("heard");
    }
    void Late() { Events().push_back("invoke"); }
    platform::Routine Later() {
        co_await platform::WaitSeconds{1.0f};
        Events().push_back("routine");
    }
};

// Root and child record their hooks; the child's probe points at the root,
// the root's at the child's probe, and the child's list at both objects.
constexpr const char* kShot = R"({"name": "Shot", "transform": {"position": [0, 2, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Recording"},
                 {"type": "Probe", "fields": {"_count": 3, "_speed": 1.5, "_flag": true, "_label": "a long enough label",
                   "_offset": [1, 2, 3], "_turn": [0, 90, 0], "_probe": {"ref": "Shot/Trail"},
                   "_prefab": {"asset": "templates/Shot.json"}, "_range": {"min": 1, "max": 4}, "_values": [7, 8]}}],
  "children": [{"name": "Trail", "transform": {"position": [0, 0, -1]},
    "components": [{"type": "Recording"},
                   {"type": "Probe", "fields": {"_object": {"ref": "Shot"}, "_transform": {"ref": "Shot/Trail"},
                                                 "_targets": [{"ref": "Shot"}, null, {"ref": "Shot/Trail"}]}},
                   {"type": "Probe", "enabled": false}]}]})";

class TemplatePoolTest : public DataTest {
protected:
    static void SetUpTestSuite() {
        DataTest::SetUpTestSuite();
        platform::ComponentRegistry::Global().Register<Listener>("Listener");
    }
    void SetUp() override {
        DataTest::SetUp();
        Events().clear();
        Write("templates/Shot.json", kShot);
        Write("templates/Echo.json", R"({"name": "Echo", "components": [{"type": "Listener"}]})");
        Write("scenes/Main.json", R"({"objects": [{"name": "Ground"}]})");
        // The list may name Other before its file exists; the file is needed only once that scene
        // is loaded.
        Scenes({"Main", "Other"});
        Write("scenes/Other.json", R"({"objects": [{"name": "Elsewhere"}]})");
        pool = std::make_unique<platform::TemplatePool>(World());
        Scenes().LoadSceneNow("Main");
    }
    void TearDown() override {
        // The pool was built on World(), so it goes before the base fixture takes its things down.
        pool.reset();
        DataTest::TearDown();
    }
    platform::SceneManager& Scenes(std::vector<std::string> list = {}) {
        // Hides the base version. Without a list it returns the manager that already exists, so
        // the call with a list in SetUp has to come first.
        return list.empty() ? *scenes_ : DataTest::Scenes(std::move(list));
    }
    // The cache gives the same Template for the same path, so repeated calls name the same stock
    // in the pool.
    const platform::Template& Shot() { return Cache().LoadTemplate("templates/Shot.json"); }
    const platform::Template& Echo() { return Cache().LoadTemplate("templates/Echo.json"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World().Step(kFrame);
    }
    static Probe* ProbeOf(platform::GameObject* go, int index = 0) {
        // Picks among several Probes on one object; the index is not checked. Trail has two: 0
        // holds the references, 1 is disabled in the template.
        return go->GetComponents<Probe>()[static_cast<std::size_t>(index)];
    }
    // Goes by position rather than by name, so renaming the child does not matter; the shot must
    // still have its child.
    static platform::GameObject* Trail(platform::GameObject* shot) {
        return shot->GetTransform()->GetChild(0)->GetGameObject();
    }
    /// The hooks of one life: taken, three frames, given back, one frame.
    std::vector<std::string> OneLife(platform::GameObject*& copy, glm::vec3 at) {
        Recording::Log().clear();
        copy = pool->Take(Shot(), nullptr, at, glm::quat(1, 0, 0, 0));
        Frames(3);
        // Called between frames, so the copy is still alive here; the frame that follows runs its
        // last updates and then its OnDisable and OnDestroy.
        World().Destroy(copy);
        Frames(1);
        // Updates and LateUpdates run as often in every life; the order of hooks is the point.
        std::vector<std::string> log;
        for (const auto& e : Recording::Log())
            if (e.find("Update") == std::string::npos) log.push_back(e);
        return log;
    }

    std::unique_ptr<platform::TemplatePool> pool;
};

TEST_F(TemplatePoolTest, AReusedCopyRunsTheWholeLifecycleOfAFreshCopyAgain) {
    platform::GameObject* first = nullptr;
    platform::GameObject* second = nullptr;
    const auto life1 = OneLife(first, {1, 0, 0});
    const auto life2 = OneLife(second, {2, 0, 0});
    EXPECT_EQ(second, first) << "the parked copy was taken again";
    // Two lives, one copy: the second Take made nothing new.
    EXPECT_EQ(pool->Copies(Shot()), 1u);
    // Awake, OnEnable, Start and OnDisable go from parent to child, but OnDestroy goes from child
    // to parent.
    const std::vector<std::string> fresh{"Shot.Awake",     "Shot.OnEnable",  "Trail.Awake",    "Trail.OnEnable",
                                         "Shot.Start",     "Trail.Start",    "Shot.OnDisable", "Trail.OnDisable",
                                         "Trail.OnDestroy", "Shot.OnDestroy"};
    EXPECT_EQ(life1, fresh);
    EXPECT_EQ(life2, fresh);

    // A plain copy destroyed in the same way runs the same hooks.
    Recording::Log().clear();
    // The pooled copy is still parked in this world meanwhile. It must stay silent, or its hooks
    // would show up in this log as well.
    platform::GameObject* plain = platform::Instantiate(World(), Shot(), nullptr, {3, 0, 0}, glm::quat(1, 0, 0, 0));
    Frames(3);
    World().Destroy(plain);
    Frames(1);
    std::vector<std::string> destroyed;
    for (const auto& e : Recording::Log())
        if (e.find("Update") == std::string::npos) destroyed.push_back(e);
    EXPECT_EQ(destroyed, fresh);
}

TEST_F(TemplatePoolTest, ACopyTakenAgainHasItsTemplatesValuesAndReferencesIntoItself) {
    platform::GameObject* copy = pool->Take(Shot(), nullptr, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    Frames(1);
    // A life that changes everything it can.
    Probe* p = ProbeOf(copy);
    p->_count = 99;
    p->_speed = -1;
    p->_flag = false;
    p->_label = "x";
    p->_offset = {9, 9, 9};
    p->_turn = glm::quat(0, 1, 0, 0);
    // Points the probe at itself instead of at Trail's probe, so that a reference left as it was
    // would be noticed below.
    p->_probe = platform::Ref<Probe>(p);
    p->_prefab = nullptr;
    p->_range = {-5, -6};
    p->_values = {1, 2, 3, 4, 5};
    platform::GameObject* trail = Trail(copy);
    ProbeOf(trail)->_object = nullptr;
    ProbeOf(trail)->_targets.clear();
    // This probe is disabled in the template, so the next Take has to disable it again.
    ProbeOf(trail, 1)->SetEnabled(true);
    trail->SetName("Renamed");
    trail->SetActive(false);
    trail->GetTransform()->SetLocalPosition({4, 4, 4});
    copy->GetTransform()->SetLocalScale({7, 7, 7});
    World().Destroy(copy);
    Frames(1);

    platform::GameObject* again = pool->Take(Shot(), nullptr, {6, 0, 0}, glm::quat(1, 0, 0, 0));
    // Stops here if another copy came back, since the comparisons below would then say nothing
    // about restoring a used one.
    ASSERT_EQ(again, copy);
    platform::GameObject* fresh = platform::Instantiate(World(), Shot(), nullptr, {6, 0, 0}, glm::quat(1, 0, 0, 0));
    // Compares root with root and child with child. References into the copy are left out of the
    // loop because each copy points at its own objects, so their addresses rightly differ; they
    // are checked afterwards.
    for (auto [a, b] : {std::pair{again, fresh}, std::pair{Trail(again), Trail(fresh)}}) {
        SCOPED_TRACE(b->Name());
        EXPECT_EQ(a->Name(), b->Name());
        EXPECT_EQ(a->ActiveSelf(), b->ActiveSelf());
        // World positions, so the parent counts too: Trail's local (0, 0, -1) under scale 2 and a
        // root at (6, 0, 0) lies at (6, 0, -2). A scale left at 7 would show here as well.
        EXPECT_EQ(a->GetTransform()->Position(), b->GetTransform()->Position());
        EXPECT_EQ(a->GetTransform()->LocalScale(), b->GetTransform()->LocalScale());
        for (int i = 0; i < static_cast<int>(a->GetComponents<Probe>().size()); ++i) {
            Probe* x = ProbeOf(a, i);
            Probe* y = ProbeOf(b, i);
            EXPECT_EQ(x->Enabled(), y->Enabled());
            EXPECT_EQ(x->_count, y->_count);
            EXPECT_EQ(x->_speed, y->_speed);
            EXPECT_EQ(x->_flag, y->_flag);
            EXPECT_EQ(x->_label, y->_label);
            EXPECT_EQ(x->_offset, y->_offset);
            EXPECT_EQ(x->_turn, y->_turn);
            // Can be compared directly, unlike the other references: both copies point at the one
            // cached template.
            EXPECT_EQ(x->_prefab, y->_prefab);
            EXPECT_EQ(x->_range.min, y->_range.min);
            EXPECT_EQ(x->_range.max, y->_range.max);
            EXPECT_EQ(x->_values, y->_values);
            EXPECT_EQ(x->_targets.size(), y->_targets.size());
        }
    }
    // References point into their own copy, as a fresh copy's do.
    EXPECT_EQ(ProbeOf(again)->_probe.Get(), ProbeOf(Trail(again)));
    EXPECT_EQ(ProbeOf(Trail(again))->_object.Get(), again);
    EXPECT_EQ(ProbeOf(Trail(again))->_transform.Get(), Trail(again)->GetTransform());
    const auto& targets = ProbeOf(Trail(again))->_targets;
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].Get(), again);
    EXPECT_EQ(targets[1].Get(), nullptr);
    EXPECT_EQ(targets[2].Get(), Trail(again));
}

TEST_F(TemplatePoolTest, NothingOfThePreviousLifeReachesTheNextOne) {
    platform::Event<> horn;
    // Must be set before Take, because Awake is where the listener attaches. It points at a local
    // event and is set back to null before that event goes out of scope.
    g_horn = &horn;
    platform::GameObject* copy = pool->Take(Echo());
    Frames(1);  // Start: a routine and a delayed call, both due after 1 s
    auto* listener = copy->GetComponent<Listener>();
    listener->hits = 5;
    // The parked object keeps its address, so the raw pointers stay usable. A Ref belongs to one
    // life, and these two must read null once it ends.
    platform::Ref<platform::GameObject> object(copy);
    platform::Ref<Listener> component(listener);
    World().Destroy(copy, 2.0f);   // a destruction asked for in this life
    World().Destroy(copy, 0.25f);  // the earlier one ends it
    // 20 frames are about 0.33 s: past the destruction at 0.25 s, but before the routine and
    // delayed call at 1 s and the other destruction at 2 s.
    Frames(20);
    EXPECT_FALSE(object) << "a Ref to the previous life reads null";
    EXPECT_FALSE(component);
    horn.Raise();
    EXPECT_EQ(Events(), std::vector<std::string>{}) << "its handler was dropped";

    ASSERT_EQ(pool->Take(Echo()), copy);
    EXPECT_EQ(listener->hits, 0) << "ResetForReuse put its counter back";
    // No frame has passed since Take, so hearing this shows that Awake already ran inside Take.
    horn.Raise();
    // 150 frames are 2.5 s. With the 0.33 s before, that passes the old 2 s destruction, and it
    // leaves the new life time for its own calls after 1 s.
    Frames(150);  // past every due time of the first life and the second life's own
    g_horn = nullptr;
    EXPECT_EQ(Events(), (std::vector<std::string>{"reset", "heard", "routine", "invoke"}))
        << "one handler (the new life's), and only the new life's routine and delayed call";
    EXPECT_FALSE(copy->IsDestroying());
    EXPECT_TRUE(pool->InUse(copy)) << "the first life's later destruction is void";
}

TEST_F(TemplatePoolTest, ALifeEndsWhereADestructionWould) {
    platform::GameObject* copy = pool->Take(Shot());
    // The yardstick: a plain copy destroyed with the same delay, so the test need not work out the
    // exact frame itself.
    platform::GameObject* plain = platform::Instantiate(World(), Shot());
    Frames(1);
    World().Destroy(copy, 0.5f);
    World().Destroy(plain, 0.5f);
    platform::Ref<platform::GameObject> plainRef(plain);
    int frames = 0;
    // Half a second is about 30 frames; the limit of 60 ends the loop if the plain copy is never
    // freed.
    while (plainRef && frames < 60) {
        EXPECT_TRUE(pool->InUse(copy)) << "frame " << frames;
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(pool->InUse(copy)) << "parked in the frame the plain copy was freed in";
    EXPECT_EQ(pool->Parked(Shot()), 1u);

    // Destroyed during a frame, it still runs that frame's late updates, and
    // is marked as going until the frame ends.
    copy = pool->Take(Shot());
    Frames(1);
    Recording::Log().clear();
    World().Destroy(copy);
    EXPECT_TRUE(copy->IsDestroying());
    EXPECT_TRUE(pool->InUse(copy));
    Frames(1);
    EXPECT_FALSE(copy->IsDestroying()) << "a parked copy is not going";
    // IndexOf gives -1 for a missing entry, which would satisfy the less-than check below, so its
    // presence is checked first.
    EXPECT_NE(Recording::IndexOf("Shot.LateUpdate"), -1);
    EXPECT_LT(Recording::IndexOf("Shot.LateUpdate"), Recording::IndexOf("Shot.OnDisable"));
}

TEST_F(TemplatePoolTest, GrowsOnlyWhenNothingIsParkedAndParksOutOfTheScenesRoots) {
    const auto grown = platform::TemplatePool::Growths();
    std::vector<platform::GameObject*> copies;
    // All three are held at once, so none can be served from a parked copy and each one grows the
    // pool.
    for (int i = 0; i < 3; ++i) copies.push_back(pool->Take(Shot()));
    for (auto* c : copies) World().Destroy(c);
    Frames(1);
    EXPECT_EQ(pool->Parked(Shot()), 3u);
    for (platform::GameObject* root : World().Roots()) EXPECT_NE(root->Name(), "Shot") << "parked below one holder";
    for (int round = 0; round < 5; ++round) {
        std::vector<platform::GameObject*> again;
        for (int i = 0; i < 3; ++i) again.push_back(pool->Take(Shot()));
        // The same three copies must come back, but in any order: the pool promises none.
        EXPECT_TRUE(std::is_permutation(again.begin(), again.end(), copies.begin()));
        Frames(2);
        for (auto* c : again) World().Destroy(c);
        Frames(1);
    }
    // 18 takes in all, 3 at first and 5 rounds of 3, yet only the first 3 grew the pool.
    EXPECT_EQ(platform::TemplatePool::Growths() - grown, 3u);
    EXPECT_EQ(pool->Copies(Shot()), 3u);
}

TEST_F(TemplatePoolTest, PreparedCopiesSleepUntilTakenAndLiveAsFreshCopies) {
    Recording::Log().clear();
    const auto grown = platform::TemplatePool::Growths();
    // Requests are summed rather than the largest being kept: 2 and then 1 give 3 copies.
    pool->Prepare(Shot(), 2);  // one user's share
    pool->Prepare(Shot(), 1);  // another's: they add up
    EXPECT_EQ(platform::TemplatePool::Growths() - grown, 3u) << "preparing is growing, done up front";
    EXPECT_EQ(pool->Parked(Shot()), 3u);
    Frames(2);
    EXPECT_EQ(Recording::Log(), std::vector<std::string>{}) << "no hook of a prepared copy runs before it is taken";
    for (platform::GameObject* root : World().Roots()) EXPECT_NE(root->Name(), "Shot");

    std::vector<platform::GameObject*> taken;
    for (int i = 0; i < 3; ++i) {
        platform::GameObject* copy = nullptr;
        // Each life ends before the next begins, so this loop never needs more than one copy at a
        // time; the takes at once further down need all three.
        const auto life = OneLife(copy, {1, 0, 0});
        EXPECT_EQ(life, (std::vector<std::string>{"Shot.Awake", "Shot.OnEnable", "Trail.Awake", "Trail.OnEnable",
                                                  "Shot.Start", "Trail.Start", "Shot.OnDisable", "Trail.OnDisable",
                                                  "Trail.OnDestroy", "Shot.OnDestroy"}))
            << "life " << i;
        taken.push_back(copy);
    }
    std::vector<platform::GameObject*> atOnce;
    for (int i = 0; i < 3; ++i) atOnce.push_back(pool->Take(Shot()));
    EXPECT_EQ(platform::TemplatePool::Growths() - grown, 3u) << "three at once fit in what was prepared";
    // Take without a place uses the template's own position, although OneLife had put its copies
    // at (1, 0, 0).
    EXPECT_EQ(atOnce[2]->GetTransform()->Position(), glm::vec3(0, 2, 0)) << "placed as a fresh copy";
    EXPECT_EQ(atOnce[2]->GetTransform()->LocalScale(), glm::vec3(2, 2, 2));

    // Asking for what is already there makes nothing; a new scene starts from none asked.
    pool->Prepare(Shot(), 0);
    EXPECT_EQ(pool->Copies(Shot()), 3u);
    // Takes away the copies in use as well as the parked ones, and with them the count of what was
    // asked for.
    Scenes().LoadSceneNow("Other");
    EXPECT_EQ(pool->Copies(Shot()), 0u);
    pool->Prepare(Shot(), 1);
    // Were the earlier requests still counted, 3 + 1 would make four copies here.
    EXPECT_EQ(pool->Copies(Shot()), 1u);
}

TEST_F(TemplatePoolTest, OnlyACopyMadeAheadPreparesItsStorageAndOnlyOnce) {
    pool->Prepare(Echo(), 2);
    EXPECT_EQ(Events(), (std::vector<std::string>{"prepare", "prepare"})) << "at load, for each copy made";
    Events().clear();
    std::vector<platform::GameObject*> taken;
    // Two takes use the prepared copies; nothing is parked for the third, so it is made on the
    // spot.
    for (int i = 0; i < 3; ++i) taken.push_back(pool->Take(Echo()));  // the third one is grown in play
    Frames(1);
    for (platform::GameObject* go : taken) World().Destroy(go);
    Frames(1);
    pool->Take(Echo());
    // The requests now add up to 2 + 1 = 3, and three copies exist already, counting the one grown
    // in play.
    pool->Prepare(Echo(), 1);  // already there: nothing made, nothing prepared
    // Two for the first takes of the prepared copies, none for the copy grown in play, and one for
    // the Take after all three were parked.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), std::string("reset")), 3);
    EXPECT_EQ(std::count_if(Events().begin(), Events().end(), [](const std::string& e) { return e.starts_with("prepare"); }), 0)
        << "neither a copy grown in play nor a later life prepares";
}

TEST_F(TemplatePoolTest, ACopyThatChangedItsShapeOrWentWithItsParentIsFreed) {
    platform::GameObject* grownUp = pool->Take(Shot());
    platform::GameObject* destroyed = pool->Take(Shot());
    Frames(1);
    // With an extra Probe the object no longer has the template's shape, so a later life could not
    // match a fresh copy.
    grownUp->AddComponent<Probe>();
    // Both objects are about to be freed, which leaves the raw pointers dangling; only the Refs
    // may be asked afterwards.
    platform::Ref<platform::GameObject> grownRef(grownUp);
    platform::Ref<platform::GameObject> destroyedRef(destroyed);
    World().Destroy(grownUp);
    // A copy that goes with its parent is freed with it.
    platform::GameObject* parent = World().CreateObject("Parent");
    destroyed->GetTransform()->SetParent(parent->GetTransform());
    // Only the parent is destroyed by name. The pooled copy below it goes too and must also leave
    // the pool's count.
    World().Destroy(parent);
    Frames(2);
    EXPECT_FALSE(grownRef) << "destroyed instead of parked";
    EXPECT_FALSE(destroyedRef);
    EXPECT_EQ(pool->Parked(Shot()), 0u);
    EXPECT_EQ(pool->Copies(Shot()), 0u);
    const auto grown = platform::TemplatePool::Growths();
    pool->Take(Shot());
    // Nothing was left parked, so this Take had to make a new copy.
    EXPECT_EQ(platform::TemplatePool::Growths(), grown + 1);
}

TEST_F(TemplatePoolTest, ASceneChangeTakesEveryCopyWithIt) {
    platform::GameObject* inUse = pool->Take(Shot());
    platform::GameObject* parked = pool->Take(Shot());
    Frames(1);
    World().Destroy(parked);
    Frames(1);
    // Taken only now: the life of the second copy is already over, but its object still exists,
    // parked.
    platform::Ref<platform::GameObject> a(inUse), b(parked);
    Recording::Log().clear();
    Scenes().LoadSceneNow("Other");
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    // Two objects with two hooks each. The parked copy ran its own when its life ended, before the
    // log was cleared.
    EXPECT_EQ(Recording::Log().size(), 4u) << "OnDisable and OnDestroy of the copy in use only";
    EXPECT_EQ(pool->Parked(Shot()), 0u);
    EXPECT_EQ(pool->Copies(Shot()), 0u);
    // The pool outlives the scene change and serves the new scene with a new copy.
    platform::GameObject* next = pool->Take(Shot());
    Frames(1);
    EXPECT_TRUE(next->ActiveInHierarchy());
}

TEST_F(TemplatePoolTest, WithoutAPoolCopiesAreMadeAndDestroyedAsUsual) {
    // The world is left without a pool; TearDown's own reset then finds nothing to do.
    pool.reset();
    const auto grown = platform::TemplatePool::Growths();
    const std::size_t objects = World().ObjectCount();
    // The caller writes the same line with or without a pool. Here it gets a plain copy, as the
    // unchanged growth count below shows.
    platform::GameObject* copy = platform::TakeCopy(World(), Shot(), nullptr, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->GetTransform()->Position(), glm::vec3(1, 2, 3));
    World().Destroy(copy, 0.1f);
    // 0.1 s is 6 frames, so 10 leave room for the object to be freed.
    Frames(10);
    EXPECT_EQ(World().ObjectCount(), objects) << "freed";
    EXPECT_EQ(platform::TemplatePool::Growths(), grown);
}

}  // namespace
}  // namespace data_tests
