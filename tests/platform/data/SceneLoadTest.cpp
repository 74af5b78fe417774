// Loading good scenes: values of every kind, references, lifecycle order and
// scene changes at the end of the frame.
#include "DataTestSupport.h"

#include <glm/gtc/epsilon.hpp>

#include "platform/data/SceneFile.h"

namespace data_tests {
namespace {

// Writes small JSON scenes, loads them and compares the resulting objects, fields and hook logs.
// LoadSceneNow has the scene in place when it returns, while LoadScene only leaves a request that
// World().Step carries out at the end of the frame. Recording's log is shared by all its
// instances, so a test clears it before the step it wants to look at alone. The components defined
// here must be registered under their JSON type name before a scene using them is loaded.
constexpr float kFrame = 1.0f / 60.0f;

TEST_F(DataTest, SceneValuesOfEveryKindAreRead) {
    Write("tuning/Fast.json", R"({"type": "TestTuning", "fields": {"_speed": 7.5}})");
    Write("templates/Box.json", R"({"name": "Box"})");
    // The refs are paths from a root object. "Base/Shelf" appears twice and gives a Transform for
    // one field and a Probe for the other, so the field's type decides what is taken from the
    // object. Worker also refers to itself, although it is inactive.
    Write("scenes/Main.json", R"({"objects": [
      {"name": "Base", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "children": [{"name": "Shelf", "components": [{"type": "Probe"}]}]},
      {"name": "Worker", "active": false, "components": [{"type": "Probe", "enabled": false, "fields": {
        "_count": 3, "_speed": 2.5, "_flag": true, "_label": "hello", "_offset": {"y": 4},
        "_turn": [0, 180, 0], "_object": {"ref": "Base"}, "_transform": {"ref": "Base/Shelf"},
        "_probe": {"ref": "Base/Shelf"}, "_prefab": {"asset": "templates/Box.json"},
        "_tuning": {"asset": "tuning/Fast.json"}, "_range": {"max": 9}, "_values": [4, 5.0, 6],
        "_targets": [{"ref": "Worker"}, null]}}]}
    ]})");
    Scenes().LoadSceneNow("Main");

    platform::GameObject* base = Find("Base");
    EXPECT_EQ(base->GetTransform()->LocalPosition(), glm::vec3(1, 2, 3));
    // A yaw of 90 degrees carries +Z onto +X: (sin 90, 0, cos 90) = (1, 0, 0). The sines leave
    // rounding behind, hence the tolerance here and the exact comparisons for position and scale.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(base->GetTransform()->Forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_EQ(base->GetTransform()->LocalScale(), glm::vec3(2));

    platform::GameObject* worker = Find("Worker");
    EXPECT_FALSE(worker->ActiveSelf());
    auto* p = worker->GetComponent<Probe>();
    EXPECT_FALSE(p->Enabled());
    EXPECT_EQ(p->_count, 3);
    EXPECT_FLOAT_EQ(p->_speed, 2.5f);
    EXPECT_TRUE(p->_flag);
    EXPECT_EQ(p->_label, "hello");
    // The file gives only y; x and z stay 0. The same holds for _range below, where only max is
    // given.
    EXPECT_EQ(p->_offset, glm::vec3(0, 4, 0));
    // Half of 180 degrees is 90, so the quaternion has w = 0 and y = 1. A quaternion and its
    // negation are the same rotation, so the sign is ignored.
    EXPECT_NEAR(std::abs(p->_turn.y), 1.0f, 1e-5f);
    EXPECT_EQ(p->_object.Get(), base);
    EXPECT_EQ(p->_transform.Get(), Find("Shelf")->GetTransform());
    EXPECT_EQ(p->_probe.Get(), Find("Shelf")->GetComponent<Probe>());
    // Compares addresses: the field must hold the cache's own template, not an equal one.
    EXPECT_EQ(p->_prefab.Get(), &Cache().LoadTemplate("templates/Box.json"));
    ASSERT_TRUE(p->_tuning);
    EXPECT_FLOAT_EQ(p->_tuning->_speed, 7.5f);
    EXPECT_EQ(p->_range.min, 0);
    EXPECT_EQ(p->_range.max, 9);
    // 5.0 has no fraction and is accepted as the integer 5.
    EXPECT_EQ(p->_values, (std::vector<std::int32_t>{4, 5, 6}));
    // A null entry keeps its place in the list, so the size is 2. The assertion also guards the
    // indexing below.
    ASSERT_EQ(p->_targets.size(), 2u);
    EXPECT_EQ(p->_targets[0].Get(), worker);
    EXPECT_FALSE(p->_targets[1]);
}

TEST_F(DataTest, DesignersCommentsAreSkippedWherever) {
    Write("scenes/Main.json", R"({"comment": "a scene", "objects": [
      {"name": "A", "comment": "an object", "components": [{"type": "Probe", "comment": "a component"}]}]})");
    Scenes().LoadSceneNow("Main");
    // Had a comment key at any of the three levels stopped the load, there would be no A with a
    // Probe here.
    EXPECT_NE(Find("A")->GetComponent<Probe>(), nullptr);
}

TEST_F(DataTest, AssetsAreLoadedOnceAndSharedByPath) {
    Write("tuning/Fast.json", R"({"type": "TestTuning", "fields": {"_speed": 3}})");
    Write("scenes/Main.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"_tuning": {"asset": "tuning/Fast.json"}}}]},
      {"name": "B", "components": [{"type": "Probe", "fields": {"_tuning": {"asset": "tuning/Fast.json"}}}]}]})");
    auto& scenes = Scenes();
    scenes.LoadSceneNow("Main");
    const TestTuning* first = Find("A")->GetComponent<Probe>()->_tuning.Get();
    EXPECT_EQ(first, Find("B")->GetComponent<Probe>()->_tuning.Get());
    // This load replaces A with a new object, yet its tuning is still the same instance: the
    // cached asset outlives the scene.
    scenes.LoadSceneNow("Main");
    EXPECT_EQ(first, Find("A")->GetComponent<Probe>()->_tuning.Get());
    EXPECT_EQ(&Cache().Load<TestTuning>("tuning/Fast.json"), first);
}

TEST_F(DataTest, EveryAwakeAndOnEnableRunBeforeAnyStart) {
    Write("scenes/Main.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Recording"}], "children": [
        {"name": "A1", "components": [{"type": "Recording"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "Recording"}]},
      {"name": "Disabled", "components": [{"type": "Recording", "enabled": false}]},
      {"name": "B", "components": [{"type": "Recording"}]}]})");
    Scenes().LoadSceneNow("Main");
    // Each object gets Awake and OnEnable together before the next one is woken, parents before
    // children and siblings in file order. An inactive object runs nothing; a disabled component
    // still gets Awake but no OnEnable.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                                          "Disabled.Awake", "B.Awake", "B.OnEnable"}));
    Recording::Log().clear();
    World().Step(kFrame);
    // Start waits for the first Step. Each phase goes through all objects before the next phase
    // begins, so B.Start comes before A.Update.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"A.Start", "A1.Start", "B.Start", "A.Update", "A1.Update",
                                                          "B.Update", "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));
}

/// Asks for a scene change from its Update, once.
class SceneSwitcher : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_target", _target); }
    void Update() override {
        if (asked_) return;
        asked_ = true;
        // Only leaves a request, so this component can call it from its own Update and still live
        // through the rest of the frame.
        GetWorld().Get<platform::SceneManager>()->LoadScene(_target);
    }
    std::string _target;

private:
    bool asked_ = false;
};

TEST_F(DataTest, SceneChangeReplacesTheSceneAtTheEndOfTheFrame) {
    platform::ComponentRegistry::Global().Register<SceneSwitcher>("SceneSwitcher");
    Write("scenes/First.json", R"({"objects": [{"name": "Old", "components": [
      {"type": "SceneSwitcher", "fields": {"_target": "Second"}}, {"type": "Recording"}]}]})");
    Write("scenes/Second.json", R"({"objects": [{"name": "New", "components": [{"type": "Recording"}]}]})");
    // The position in the list is the build index: First is 0, Second is 1.
    auto& scenes = Scenes({"First", "Second"});
    std::vector<std::pair<std::string, int>> loaded;
    // Added before the first load so that First is counted too. The handler holds a reference to
    // the local vector.
    scenes.SceneLoaded.Add(this, [&](const std::string& name, int index) { loaded.emplace_back(name, index); });
    scenes.LoadSceneNow("First");
    Recording::Log().clear();

    World().Step(kFrame);
    // The old scene finishes its frame, goes, and the new one is built and woken.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"Old.Start", "Old.Update", "Old.LateUpdate", "Old.OnDisable",
                                                          "Old.OnDestroy", "New.Awake", "New.OnEnable"}));
    EXPECT_EQ(scenes.ActiveSceneName(), "Second");
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_EQ(Find("Old"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, int>>{{"First", 0}, {"Second", 1}}));

    Recording::Log().clear();
    World().Step(kFrame);
    // New was woken at the end of the previous frame, but its Start had to wait for this one.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"New.Start", "New.Update", "New.LateUpdate"}));
}

/// Forwards to the next scene of the list from Awake, like a tutorial level
/// that was already completed.
class Forwarder : public platform::Component {
public:
    void Awake() override {
        auto* scenes = GetWorld().Get<platform::SceneManager>();
        // Steps to the next index and wraps to 0 after the last: with four scenes, 1 gives 2, and
        // 3 gives 0 because 3 + 1 is not below 4. This runs during a load, so it relies on the
        // active index already being that of the waking scene.
        scenes->LoadScene(scenes->ActiveSceneIndex() + 1 < scenes->SceneCount() ? scenes->ActiveSceneIndex() + 1 : 0);
    }
};

// A scene that forwards while it wakes is gone before any Start of it runs,
// and nobody hears that it loaded (no level start, no navmesh bake). Two
// forwarding scenes in a row chain; an all-forwarding list is a cycle that
// stops at one scene instead of loading for ever.
TEST_F(DataTest, SceneForwardingWhileItWakesIsReplacedBeforeAnyStart) {
    platform::ComponentRegistry::Global().Register<Forwarder>("Forwarder");
    const std::string forwarding = R"({"objects": [{"name": "Skipped", "components": [
      {"type": "Recording"}, {"type": "Forwarder"}]}]})";
    Write("scenes/Boot.json", R"({"objects": []})");
    Write("scenes/Tutorial.json", forwarding);
    Write("scenes/Also.json", forwarding);
    Write("scenes/Next.json", R"({"objects": [{"name": "Played", "components": [{"type": "Recording"}]}]})");
    auto& scenes = Scenes({"Boot", "Tutorial", "Also", "Next"});
    std::vector<std::string> loaded;
    scenes.SceneLoaded.Add(this, [&](const std::string& name, int) { loaded.push_back(name); });

    // The whole chain runs inside this call: Tutorial (1) asks for 2, Also (2) asks for 3, and
    // Next has no Forwarder and stays.
    scenes.LoadSceneNow("Tutorial");
    EXPECT_EQ(scenes.ActiveSceneName(), "Next");
    EXPECT_EQ(loaded, std::vector<std::string>{"Next"});
    World().Step(kFrame);
    // The log is not cleared after the load, so it may hold Awake lines of the skipped scenes;
    // only a Start is ruled out.
    for (const auto& line : Recording::Log()) EXPECT_NE(line, "Skipped.Start");
    EXPECT_EQ(Find("Skipped"), nullptr);
    EXPECT_NE(Find("Played"), nullptr);
    EXPECT_FALSE(World().SceneChangePending());
}

TEST_F(DataTest, ScenesThatAllForwardStopAtOne) {
    platform::ComponentRegistry::Global().Register<Forwarder>("Forwarder");
    const std::string forwarding = R"({"objects": [{"name": "F", "components": [{"type": "Forwarder"}]}]})";
    Write("scenes/A.json", forwarding);
    Write("scenes/B.json", forwarding);
    auto& scenes = Scenes({"A", "B"});
    // A asks for index 1 and B wraps back to 0, so without a stop this call would never return.
    scenes.LoadSceneNow("A");
    EXPECT_FALSE(World().SceneChangePending());
    World().Step(kFrame);
    // Both files name their object F, so the test does not fix which of the two scenes stays.
    EXPECT_NE(Find("F"), nullptr);
}

TEST_F(DataTest, LastSceneAskedInAFrameIsTheOneLoaded) {
    Write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
    Write("scenes/B.json", R"({"objects": [{"name": "InB"}]})");
    auto& scenes = Scenes({"A", "B"});
    scenes.LoadScene(1);
    scenes.LoadScene("A");
    // No scene has been loaded yet: both requests wait, and the later one, by name, replaces the
    // earlier one, by index.
    EXPECT_EQ(scenes.ActiveSceneIndex(), -1);
    World().Step(kFrame);
    EXPECT_EQ(scenes.ActiveSceneName(), "A");
    EXPECT_NE(Find("InA"), nullptr);
    EXPECT_EQ(Find("InB"), nullptr);
}

TEST_F(DataTest, SceneOutsideTheListLoadsByNameWithoutBuildIndex) {
    Write("scenes/Test.json", R"({"objects": []})");
    auto& scenes = Scenes({"Main"});
    scenes.LoadSceneNow("Test");
    EXPECT_EQ(scenes.ActiveSceneName(), "Test");
    // -1 is also the index before any scene is loaded, so the index alone does not tell the two
    // cases apart.
    EXPECT_EQ(scenes.ActiveSceneIndex(), -1);
}

}  // namespace
}  // namespace data_tests
