// Templates: instances with overrides (also pointing at scene objects),
// nested templates, and copies made at run time.
#include "DataTestSupport.h"

namespace data_tests {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A unit whose gun points at the unit's own root.
constexpr const char* kUnit = R"({"name": "Unit", "components": [{"type": "Probe", "fields": {"_count": 1}}],
  "children": [{"name": "Gun", "transform": {"position": [0, 1, 0]},
    "components": [{"type": "Probe", "fields": {"_count": 1, "_label": "rifle", "_object": {"ref": "Unit"}}}]}]})";

// An empty child means the root itself, and a slash-separated path such as "Right/Gun" reaches
// deeper. A path that finds nothing gives null, and the tests below use the result at once, so
// they pass only paths that exist in their templates.
Probe* ProbeAt(platform::GameObject* root, const std::string& child) {
    platform::Transform* t = child.empty() ? root->GetTransform() : root->GetTransform()->Find(child);
    return t ? t->GetGameObject()->GetComponent<Probe>() : nullptr;
}

TEST_F(DataTest, InstanceOverridesApplyAfterTemplateValuesAndMayPointAtSceneObjects) {
    Write("templates/Unit.json", kUnit);
    // Target is listed after Soldier, which refers to it, so references can only be resolved once
    // the scene's objects exist. The second override has no path and therefore goes to the Probe
    // on the instance's own root.
    Write("scenes/Main.json", R"({"objects": [
      {"template": "templates/Unit.json", "name": "Soldier", "transform": {"position": [5, 0, 0]},
       "overrides": [{"path": "Gun", "type": "Probe", "fields": {"_count": 5, "_object": {"ref": "Target"}}},
                     {"type": "Probe", "enabled": false}]},
      {"template": "templates/Unit.json", "name": "Plain"},
      {"name": "Target"}]})");
    Scenes().LoadSceneNow("Main");

    platform::GameObject* soldier = Find("Soldier");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetTransform()->Position(), glm::vec3(5, 0, 0));
    Probe* gun = ProbeAt(soldier, "Gun");
    EXPECT_EQ(gun->_count, 5);
    EXPECT_EQ(gun->_label, "rifle");  // not overridden: the template's value stays
    // The template pointed this field at the unit's root; the override replaces that with an
    // object that exists only in the scene.
    EXPECT_EQ(gun->_object.Get(), Find("Target"));
    EXPECT_FALSE(ProbeAt(soldier, "")->Enabled());
    // The instance's position and the child's local offset add up: (5, 0, 0) + (0, 1, 0) = (5, 1,
    // 0).
    EXPECT_EQ(gun->GetTransform()->Position(), glm::vec3(5, 1, 0));

    // Without overrides each copy's own references point inside that copy.
    platform::GameObject* plain = Find("Plain");
    // Still the template's 1: the 5 given to Soldier must not leak into the shared template or
    // into its other copies.
    EXPECT_EQ(ProbeAt(plain, "Gun")->_count, 1);
    // The template's reference says "Unit", yet it has to find the root of this copy although the
    // instance is named "Plain".
    EXPECT_EQ(ProbeAt(plain, "Gun")->_object.Get(), plain);
    EXPECT_TRUE(ProbeAt(plain, "")->Enabled());
}

TEST_F(DataTest, SceneReferencesReachIntoTemplateInstances) {
    Write("templates/Unit.json", kUnit);
    // The reference starts at a scene root, goes on through the instance by its instance name
    // (Soldier, not Unit) and ends at a child that only the template defines. Commander comes
    // first, so the target does not exist yet when its fields are read.
    Write("scenes/Main.json", R"({"objects": [
      {"name": "Commander", "components": [{"type": "Probe", "fields": {"_probe": {"ref": "Squad/Soldier/Gun"}}}]},
      {"name": "Squad", "children": [{"template": "templates/Unit.json", "name": "Soldier"}]}]})");
    Scenes().LoadSceneNow("Main");
    EXPECT_EQ(Find("Commander")->GetComponent<Probe>()->_probe.Get(), ProbeAt(Find("Soldier"), "Gun"));
}

TEST_F(DataTest, NestedTemplatesBuildWithTheirOwnOverrides) {
    Write("templates/Unit.json", kUnit);
    Write("templates/Squad.json", R"({"name": "Squad", "children": [
      {"template": "templates/Unit.json", "name": "Left", "overrides": [
        {"path": "Gun", "type": "Probe", "fields": {"_object": {"ref": "Squad/Right"}}}]},
      {"template": "templates/Unit.json", "name": "Right", "transform": {"position": [2, 0, 0]}}]})");
    // This override's path crosses two templates: Right is defined in Squad.json and Gun in
    // Unit.json.
    Write("scenes/Main.json", R"({"objects": [
      {"template": "templates/Squad.json", "name": "Alpha", "overrides": [
        {"path": "Right/Gun", "type": "Probe", "fields": {"_count": 9}}]},
      {"template": "templates/Squad.json", "name": "Bravo"}]})");
    Scenes().LoadSceneNow("Main");

    // Two copies of the same squad are checked, so a reference that ended in the other copy would
    // show up here.
    for (const char* squad : {"Alpha", "Bravo"}) {
        platform::GameObject* root = Find(squad);
        ASSERT_NE(root, nullptr) << squad;
        platform::GameObject* right = root->GetTransform()->Find("Right")->GetGameObject();
        // "Squad/Right" in the squad template means this copy's Right.
        EXPECT_EQ(ProbeAt(root->GetTransform()->Find("Left")->GetGameObject(), "Gun")->_object.Get(), right);
        // Squad.json gives Right no override, so its gun keeps the reference from Unit.json, whose
        // "Unit" is now Right itself.
        EXPECT_EQ(ProbeAt(right, "Gun")->_object.Get(), right);
    }
    // Alpha's 9 must stay in Alpha; Bravo, built from the same nested templates, keeps the 1 from
    // Unit.json.
    EXPECT_EQ(ProbeAt(Find("Alpha")->GetTransform()->Find("Right")->GetGameObject(), "Gun")->_count, 9);
    EXPECT_EQ(ProbeAt(Find("Bravo")->GetTransform()->Find("Right")->GetGameObject(), "Gun")->_count, 1);
}

TEST_F(DataTest, TemplateMayPointAtItselfThroughAnAssetField) {
    // A soldier that knows its own template (to respawn) is not an inclusion.
    Write("templates/Self.json", R"({"name": "Self", "components": [{"type": "Probe",
      "fields": {"_prefab": {"asset": "templates/Self.json"}}}]})");
    Scenes();
    const platform::Template& t = Cache().LoadTemplate("templates/Self.json");
    platform::GameObject* copy = platform::Instantiate(World(), t);
    // Addresses are compared, not contents: the field has to lead to the very Template the cache
    // handed out, not to a second load of the same file.
    EXPECT_EQ(copy->GetComponent<Probe>()->_prefab.Get(), &t);
}

/// Makes a copy of `_prefab` from its Update, once, and records what it sees.
class Spawner : public platform::Component {
public:
    // The name given here is the key that scene data uses under "fields".
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_prefab", _prefab); }
    void Update() override {
        // Update runs again in the second step, and without this check a second Item would add its
        // own calls to the log.
        if (spawned_) return;
        // The Item becomes a child of the spawner. The quaternion has w first, so it is the
        // identity rotation.
        spawned_ = platform::Instantiate(GetWorld(), *_prefab, GetTransform(), glm::vec3(3, 0, 0),
                                         glm::quat(1, 0, 0, 0));
        // Logged after Instantiate returns, so entries before "spawned" ran inside that call.
        Recording::Log().push_back("spawned");
    }
    platform::AssetRef<platform::Template> _prefab;
    platform::GameObject* spawned_ = nullptr;
};

TEST_F(DataTest, RunTimeCopyWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    // The type must be registered before the scene is loaded, since the scene names it.
    platform::ComponentRegistry::Global().Register<Spawner>("Spawner");
    Write("templates/Item.json", R"({"name": "Item", "components": [{"type": "Recording"}],
      "children": [{"name": "Part", "components": [{"type": "Recording"}]}]})");
    Write("scenes/Main.json", R"({"objects": [{"name": "Factory", "transform": {"position": [1, 0, 0]},
      "components": [{"type": "Spawner", "fields": {"_prefab": {"asset": "templates/Item.json"}}}]}]})");
    Scenes().LoadSceneNow("Main");
    World().Step(kFrame);
    // Awake and OnEnable run during Instantiate, parent before child. Start and Update are missing
    // from this list: the copy gets them only in the next step.
    EXPECT_EQ(Recording::Log(),
              (std::vector<std::string>{"Item.Awake", "Item.OnEnable", "Part.Awake", "Part.OnEnable", "spawned"}));
    platform::GameObject* item = Find("Item");
    EXPECT_EQ(item->GetTransform()->Parent(), Find("Factory")->GetTransform());
    // Factory stands at x = 1, which shows that the position passed to Instantiate is in world
    // space: a local one would give 1 + 3 = 4.
    EXPECT_EQ(item->GetTransform()->Position(), glm::vec3(3, 0, 0));

    Recording::Log().clear();
    World().Step(kFrame);
    // The phases do not interleave: both Starts come before the first Update, and both Updates
    // before the first LateUpdate.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"Item.Start", "Part.Start", "Item.Update", "Part.Update",
                                                          "Item.LateUpdate", "Part.LateUpdate"}));
}

}  // namespace
}  // namespace data_tests
