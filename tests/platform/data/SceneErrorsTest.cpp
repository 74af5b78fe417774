// Broken scene and template files: each one gives a clear DataError naming the
// file, the object and the field, and leaves the world as it was.
#include "DataTestSupport.h"

#include "platform/data/SceneFile.h"

namespace data_tests {
namespace {

// Each case supplies its own scenes/Main.json, the scene that both tests load, plus the templates
// or assets it refers to.
struct BrokenCase {
    const char* name;
    std::map<std::string, std::string> files;  // besides scenes/Good.json
    std::vector<std::string> expected;         // substrings of the message
};
// Lets googletest print the short case name in place of the bytes of the whole struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// A scene wrapping one object entry.
std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// Makes one object with a single Probe. The fields are pasted in as a complete JSON object, so a
// case can put any broken value there. The result is an object entry that still needs Scene around
// it.
std::string ProbeOn(const std::string& object, const std::string& fields) {
    return R"({"name": ")" + object + R"(", "components": [{"type": "Probe", "fields": )" + fields + "}]}";
}

const BrokenCase kCases[] = {
    {"NotJson", {{"scenes/Main.json", R"({"objects": [ {"name": "A", } ]})"}}, {"scenes/Main.json", "not valid JSON"}},
    {"NumberBeyondAnyDouble", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_speed": 1e400})"))}},
     {"scenes/Main.json", "not valid JSON", "1e400"}},
    {"FloatBeyondTheFloatRange", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_offset": [0, 1e39, 0]})"))}},
     {"object 'A'", "Probe._offset", "does not fit in a float"}},
    {"UnknownComponentType",
     {{"scenes/Main.json", Scene(R"({"name": "Root", "children": [{"name": "Child", "components": [{"type": "Nope"}]}]})")}},
     {"scenes/Main.json", "object 'Root/Child'", "unknown component type 'Nope'"}},
    {"CommentThatIsNotText", {{"scenes/Main.json", Scene(R"({"name": "A", "comment": 3})")}},
     {"object 'A'", "\"comment\" of an object must be a string"}},
    {"UnknownField", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_cuont": 3})"))}},
     {"scenes/Main.json", "object 'A'", "Probe._cuont", "unknown field"}},
    {"StringForInt", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_count": "three"})"))}},
     {"object 'A'", "Probe._count", "expected an integer, got a string"}},
    {"FractionForInt", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_count": 2.5})"))}},
     {"Probe._count", "expected an integer"}},
    {"IntTooLarge", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_count": 3000000000})"))}},
     {"Probe._count", "does not fit in 32 bits"}},
    {"ShortVector", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_offset": [1, 2]})"))}},
     {"Probe._offset", "expected [x, y, z]"}},
    {"WrongTypeInRecord", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_range": {"min": "x"}})"))}},
     {"Probe._range.min", "expected an integer"}},
    {"WrongTypeInArray", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_values": [1, true]})"))}},
     {"Probe._values[1]", "expected an integer, got a boolean"}},
    {"ReferenceToNothing", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_object": {"ref": "A/Missing"}})"))}},
     {"object 'A'", "Probe._object", "reference 'A/Missing' resolves to no object"}},
    {"ReferenceInArrayToNothing",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_targets": [{"ref": "A"}, {"ref": "B"}]})"))}},
     {"Probe._targets[1]", "reference 'B' resolves to no object"}},
    {"ReferenceToObjectLackingComponent",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_probe": {"ref": "Plain"}})") + R"(, {"name": "Plain"})")}},
     {"Probe._probe", "object 'Plain' has no data_tests::Probe"}},
    {"MalformedReference", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_object": "A"})"))}},
     {"Probe._object", "expected a reference"}},
    {"UnknownAsset", {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_prefab": {"asset": "templates/Missing.json"}})"))}},
     {"object 'A'", "Probe._prefab", "unknown asset 'templates/Missing.json'", "file not found"}},
    {"AssetOfWrongType",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_tuning": {"asset": "templates/Box.json"}})"))},
      {"templates/Box.json", R"({"name": "Box"})"}},
     {"Probe._tuning", "is not a data_tests::TestTuning"}},
    {"AssetPathOutsideAssets",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_prefab": {"asset": "../outside.json"}})"))}},
     {"Probe._prefab", "may not contain"}},
    {"UnknownAssetType",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_tuning": {"asset": "tuning/T.json"}})"))},
      {"tuning/T.json", R"({"type": "Nope", "fields": {}})"}},
     {"tuning/T.json: unknown asset type 'Nope'"}},
    {"TuningAssetWithWrongField",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_tuning": {"asset": "tuning/T.json"}})"))},
      {"tuning/T.json", R"({"type": "TestTuning", "fields": {"_speed": "fast"}})"}},
     {"tuning/T.json", "TestTuning._speed", "expected a number"}},
    {"TuningAssetReferencingSceneObject",
     {{"scenes/Main.json", Scene(ProbeOn("A", R"({"_tuning": {"asset": "tuning/T.json"}})"))},
      {"tuning/T.json", R"({"type": "TestTuning", "fields": {"_owner": {"ref": "A"}}})"}},
     {"tuning/T.json: TestTuning._owner: an asset cannot reference scene objects"}},
    {"UnknownObjectKey", {{"scenes/Main.json", Scene(R"({"name": "A", "colour": "red"})")}},
     {"object 'A'", "unknown key \"colour\""}},
    {"NameWithSlash", {{"scenes/Main.json", Scene(R"({"name": "A/B"})")}}, {"may not contain '/'"}},
    {"NameNotAString", {{"scenes/Main.json", Scene(R"({"name": 5, "components": []})")}},
     {"scenes/Main.json", "\"name\" must be a string, got an integer"}},
    {"InstanceNameNotAString",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Box.json", "name": ["B"]})")},
      {"templates/Box.json", R"({"name": "Box"})"}},
     {"scenes/Main.json", "\"name\" must be a string, got an array"}},
    {"MissingTemplate", {{"scenes/Main.json", Scene(R"({"template": "templates/Gone.json", "name": "G"})")}},
     {"scenes/Main.json", "object 'G'", "templates/Gone.json", "file not found"}},
    {"BrokenTemplateNamesTemplateFile",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Unit.json"})")},
      {"templates/Unit.json", R"({"name": "Unit", "children": [{"name": "Gun", "components": [{"type": "Probe", "fields": {"_count": []}}]}]})"}},
     {"templates/Unit.json: object 'Unit/Gun', Probe._count: expected an integer, got an array"}},
    {"TemplateIncludesItself",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Loop.json"})")},
      {"templates/Loop.json", R"({"name": "Loop", "children": [{"template": "templates/Loop.json"}]})"}},
     {"template includes itself: templates/Loop.json -> templates/Loop.json"}},
    {"TemplateIncludesItselfThroughAnother",
     {{"scenes/Main.json", Scene(R"({"template": "templates/A.json"})")},
      {"templates/A.json", R"({"name": "A", "children": [{"template": "templates/B.json"}]})"},
      {"templates/B.json", R"({"name": "B", "children": [{"name": "Deep", "children": [{"template": "templates/A.json"}]}]})"}},
     {"template includes itself: templates/A.json -> templates/B.json -> templates/A.json"}},
    {"OverridePathToNothing",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Box.json", "overrides": [{"path": "Lid", "type": "Probe"}]})")},
      {"templates/Box.json", R"({"name": "Box"})"}},
     {"scenes/Main.json", "object 'Box'", "path 'Lid' resolves to no object"}},
    {"OverrideOfMissingComponent",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Box.json", "overrides": [{"type": "Recording", "fields": {}}]})")},
      {"templates/Box.json", R"({"name": "Box"})"}},
     {"object 'Box'", "has no component Recording"}},
    {"OverrideWithUnknownField",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Box.json", "name": "B1", "overrides": [{"path": "Lid", "type": "Probe", "fields": {"_nope": 1}}]})")},
      {"templates/Box.json", R"({"name": "Box", "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})"}},
     {"scenes/Main.json: object 'B1/Lid', Probe._nope: unknown field"}},
    {"OverrideReferenceToNothing",
     {{"scenes/Main.json", Scene(R"({"template": "templates/Box.json", "overrides": [{"path": "Lid", "type": "Probe", "fields": {"_object": {"ref": "Nowhere"}}}]})")},
      {"templates/Box.json", R"({"name": "Box", "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})"}},
     {"scenes/Main.json: object 'Box/Lid', Probe._object: reference 'Nowhere' resolves to no object"}},
};

class BrokenSceneTest : public DataTest, public ::testing::WithParamInterface<BrokenCase> {};

// Catches DataError only, so any other exception escapes and fails the test. The fallback text
// matches none of the expected parts, which makes a load that wrongly succeeds show up as a
// failure.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::DataError& e) {
        return e.what();
    }
    return "(no DataError)";
}

void ExpectMentions(const std::string& message, const std::vector<std::string>& expected) {
    // Uses EXPECT, so one run lists all the missing parts together with the message that was
    // received.
    for (const auto& part : expected) EXPECT_NE(message.find(part), std::string::npos) << "missing '" << part << "' in: " << message;
}

// The check on request refuses the scene and the running scene goes on untouched.
TEST_P(BrokenSceneTest, LoadSceneReportsTheProblemAndKeepsTheCurrentScene) {
    // The running scene holds one Recording, whose log will show if the refused load disturbed it.
    Write("scenes/Good.json", R"({"objects": [{"name": "Keeper", "components": [{"type": "Recording"}]}]})");
    WriteAll(GetParam().files);
    // Both names are in the manager's list, so the refusal comes from the broken file and not from
    // an unlisted scene.
    auto& scenes = Scenes({"Good", "Main"});
    scenes.LoadSceneNow("Good");
    // Lets the first scene wake and start. Its entries are then cleared, so that the log holds
    // only what happens after the refused load.
    World().Step(1.0f / 60);
    Recording::Log().clear();

    ExpectMentions(MessageOf([&] { scenes.LoadScene("Main"); }), GetParam().expected);
    // With no change pending, the step below is an ordinary frame and cannot swap the scene.
    EXPECT_FALSE(World().SceneChangePending());
    World().Step(1.0f / 60);
    EXPECT_EQ(scenes.ActiveSceneName(), "Good");
    EXPECT_EQ(World().ObjectCount(), 1u);
    // Exactly one frame's worth of hooks. A reload would add Awake and OnEnable, a teardown
    // OnDisable and OnDestroy.
    EXPECT_EQ(Recording::Log(), (std::vector<std::string>{"Keeper.Update", "Keeper.LateUpdate"}));
}

// Built directly (no check first), a broken file leaves nothing behind and wakes nothing.
TEST_P(BrokenSceneTest, DirectBuildLeavesNoHalfSceneBehind) {
    WriteAll(GetParam().files);
    // Needed for the world and the cache. The file is then built without going through the
    // manager, so the check made by LoadScene does not run first.
    Scenes();
    // Objects before the error carry a Recording; none may ever run a hook.
    ExpectMentions(MessageOf([&] { platform::LoadSceneFile(World(), Cache(), "scenes/Main.json"); }),
                   GetParam().expected);
    // Removal of objects built before the error completes during a step, so the counts are read
    // after it.
    World().Step(1.0f / 60);
    EXPECT_EQ(World().ObjectCount(), 0u);
    // Covers the removal too: an object that never woke must not get OnDisable or OnDestroy
    // either.
    EXPECT_TRUE(Recording::Log().empty());
}

// Runs both tests above for each row of the table. The case name becomes part of the test name, so
// it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, BrokenSceneTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The first object is complete when the second one fails on its unknown type, which forces the
// loader to undo work already done.
TEST_F(DataTest, ErrorBeforeFailingObjectDestroysTheObjectsAlreadyBuilt) {
    Write("scenes/Main.json", Scene(R"({"name": "First", "components": [{"type": "Recording"}]},
                                      {"name": "Second", "components": [{"type": "Nope"}]})"));
    Scenes();
    EXPECT_THROW(platform::LoadSceneFile(World(), Cache(), "scenes/Main.json"), platform::DataError);
    // Looked up before any step: the object is still in the world but inactive, which keeps its
    // hooks from running until the next step removes it.
    EXPECT_EQ(World().FindObject("First")->ActiveSelf(), false);
    World().Step(1.0f / 60);
    EXPECT_EQ(World().ObjectCount(), 0u);
    EXPECT_TRUE(Recording::Log().empty());
}

TEST_F(DataTest, UnknownSceneNameIsReported) {
    auto& scenes = Scenes();
    // A well-formed name without a file is reported with the path that was tried.
    EXPECT_NE(MessageOf([&] { scenes.LoadScene("Nowhere"); }).find("scenes/Nowhere.json: file not found"),
              std::string::npos);
    // The message is about the name and not about a missing file, so names that would lead out of
    // the scenes folder are refused before any lookup.
    EXPECT_NE(MessageOf([&] { scenes.LoadScene("../etc/passwd"); }).find("not a valid scene name"), std::string::npos);
    // The default list holds just "Main", so 0 is the only valid index. A bad index is an
    // ArgumentOutOfRangeError, not the DataError used for broken files.
    EXPECT_THROW(scenes.LoadScene(5), platform::ArgumentOutOfRangeError);
}

TEST_F(DataTest, MalformedSceneListsAreRefused) {
    // An empty list and an object in place of an array share one message. Entries are counted from
    // 0, so the number 3 in the second place is "entry 1". No scene files are written, so each
    // error comes from the list alone.
    const std::pair<const char*, const char*> lists[] = {
        {"[]", "non-empty array"},
        {R"({"Boot": 0})", "non-empty array"},
        {R"(["Boot", 3])", "entry 1 must be a scene name"},
        {R"(["Boot", "Boot"])", "listed twice"},
        {R"(["Boot", "a/b"])", "not a valid scene name"},
    };
    for (const auto& [text, expected] : lists) {
        Write("scenes/scenes.json", text);
        // The same file is rewritten on each pass, and a new cache makes sure that the new text is
        // read and not an earlier one that was kept.
        platform::AssetCache cache(root_);
        // ReadSceneList needs only a cache, so this test creates no world and no manager.
        const std::string msg = MessageOf([&] { platform::SceneManager::ReadSceneList(cache); });
        EXPECT_NE(msg.find(expected), std::string::npos) << text << " gave: " << msg;
    }
}

}  // namespace
}  // namespace data_tests
