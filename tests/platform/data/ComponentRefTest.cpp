// References to one particular component among several of the same type on
// one object: a state machine's states and transitions all sit on the
// soldier's root and name each other by type and index.
#include "DataTestSupport.h"

#include "platform/data/SceneFile.h"

namespace data_tests {
namespace {

// States hold references to transitions and transitions to states, so one of the two types has to
// be declared before it is defined.
class TestTransition;

// The strings given to Field are the keys used in the JSON, and they come back in error messages,
// as in TestState[2].Transitions[1]. Renaming one breaks the scene texts and the expected messages
// below.
class TestState : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override {
        platform::Field(v, "_label", _label);
        platform::Field(v, "Transitions", Transitions);
    }
    std::string _label;
    std::vector<platform::Ref<TestTransition>> Transitions;
};

class TestTransition : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_targetState", _targetState); }
    platform::Ref<TestState> _targetState;
};

// _firstState refers to a component and _body to a whole object. The second exists for the case
// where a reference that names a component is put into an object field.
class TestMachine : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override {
        platform::Field(v, "_firstState", _firstState);
        platform::Field(v, "_body", _body);
    }
    platform::Ref<TestState> _firstState;
    platform::Ref<platform::GameObject> _body;
};

class ComponentRefTest : public DataTest {
protected:
    // This hides the base version, and googletest calls just the one it finds on the fixture, so
    // the base has to be called by hand or Probe and Recording stay unregistered. It runs once for
    // each suite built on this fixture, so in one process the same names are registered again.
    static void SetUpTestSuite() {
        DataTest::SetUpTestSuite();
        auto& r = platform::ComponentRegistry::Global();
        r.Register<TestState>("TestState");
        r.Register<TestTransition>("TestTransition");
        r.Register<TestMachine>("TestMachine");
    }

    // The position in the returned list is the number a reference gives as "index", which lets the
    // tests compare wired pointers with states[i] and transitions[i].
    static std::vector<TestState*> States(platform::GameObject* go) { return go->GetComponents<TestState>(); }
    static std::vector<TestTransition*> TransitionsOf(platform::GameObject* go) {
        return go->GetComponents<TestTransition>();
    }
};

// Builds the JSON text of one reference: Ref("Soldier", "TestState", 2) gives {"ref": "Soldier",
// "component": "TestState", "index": 2}.
std::string Ref(const std::string& object, const char* type, int index) {
    return R"({"ref": ")" + object + R"(", "component": ")" + type + R"(", "index": )" +
           std::to_string(index) + "}";
}

// Three states and three transitions on one object, which its file names
// `path`. State 0 lists transitions 0 and 1 with a null between them;
// transition i leads to state (i + 1) % 3 (transition 2 names the first state
// without an index).
std::string SoldierEntry(const std::string& name, const std::string& path, const std::string& machineFields) {
    // The name and the path are separate because references use the full path from the top of the
    // file: a soldier under Squad is named "Soldier" but referred to as "Squad/Soldier". The
    // machine's fields are pasted in unchanged, so they must be a complete JSON object, "{}" at
    // the least.
    return R"({"name": ")" + name + R"(", "components": [
      {"type": "TestMachine", "fields": )" + machineFields + R"(},
      {"type": "TestState", "fields": {"_label": "advance", "Transitions": [)" + Ref(path, "TestTransition", 0) +
           ", null, " + Ref(path, "TestTransition", 1) + R"(]}},
      {"type": "TestState", "fields": {"_label": "shoot"}},
      {"type": "TestState", "fields": {"_label": "hide"}},
      {"type": "TestTransition", "fields": {"_targetState": )" + Ref(path, "TestState", 1) + R"(}},
      {"type": "TestTransition", "fields": {"_targetState": )" + Ref(path, "TestState", 2) + R"(}},
      {"type": "TestTransition", "fields": {"_targetState": {"ref": ")" + path + R"(", "component": "TestState"}}}]})";
}

// Pointers are compared, not labels, so a reference that lands on the right type but the wrong
// component of the soldier still fails.
TEST_F(ComponentRefTest, ReferencesWireExactlyTheNamedComponentsOfOneType) {
    Write("scenes/Main.json", R"({"objects": [)" +
                                  SoldierEntry("Soldier", "Soldier", "{\"_firstState\": " + Ref("Soldier", "TestState", 2) + "}") +
                                  "]}");
    Scenes().LoadSceneNow("Main");
    platform::GameObject* soldier = Find("Soldier");
    ASSERT_NE(soldier, nullptr);
    const auto states = States(soldier);
    const auto transitions = TransitionsOf(soldier);
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(states.size(), 3u);
    ASSERT_EQ(transitions.size(), 3u);

    EXPECT_EQ(soldier->GetComponent<TestMachine>()->_firstState.Get(), states[2]);
    ASSERT_EQ(states[0]->Transitions.size(), 3u);
    EXPECT_EQ(states[0]->Transitions[0].Get(), transitions[0]);
    EXPECT_EQ(states[0]->Transitions[1].Get(), nullptr) << "a null entry stays in the list as null";
    EXPECT_EQ(states[0]->Transitions[2].Get(), transitions[1]);
    EXPECT_EQ(transitions[0]->_targetState.Get(), states[1]);
    EXPECT_EQ(transitions[1]->_targetState.Get(), states[2]);
    EXPECT_EQ(transitions[2]->_targetState.Get(), states[0]) << "without an index the first of the type";
}

// A template of the soldier; the scene's instance overrides the second state
// (by index) and points the machine at one of the copy's own components.
TEST_F(ComponentRefTest, InstanceOverridesPickOneOfSeveralComponentsAndReferToOne) {
    // The template calls its root "Soldier" and the scene renames the copy to "Rifleman". The
    // template's references use the old name and the overrides use the new one, and both must end
    // up at the same object.
    Write("templates/Soldier.json", SoldierEntry("Soldier", "Soldier", "{}"));
    Write("scenes/Main.json", R"({"objects": [{"template": "templates/Soldier.json", "name": "Rifleman", "overrides": [
        {"type": "TestState", "index": 1, "fields": {"_label": "fire", "Transitions": [)" +
                                  Ref("Rifleman", "TestTransition", 2) + R"(, null]}},
        {"type": "TestMachine", "fields": {"_firstState": )" + Ref("Rifleman", "TestState", 1) + R"(}}]}]})");
    Scenes().LoadSceneNow("Main");
    platform::GameObject* soldier = Find("Rifleman");
    ASSERT_NE(soldier, nullptr);
    const auto states = States(soldier);
    const auto transitions = TransitionsOf(soldier);
    ASSERT_EQ(states.size(), 3u);

    // Only index 1 is overridden: "shoot" becomes "fire", while the states on either side keep the
    // labels of the template.
    EXPECT_EQ(states[0]->_label, "advance");
    EXPECT_EQ(states[1]->_label, "fire");
    EXPECT_EQ(states[2]->_label, "hide");
    ASSERT_EQ(states[1]->Transitions.size(), 2u);
    // The override's list refers to transition 2, which no state in the template lists, so a match
    // here can come from the override alone.
    EXPECT_EQ(states[1]->Transitions[0].Get(), transitions[2]);
    EXPECT_EQ(states[1]->Transitions[1].Get(), nullptr);
    EXPECT_EQ(soldier->GetComponent<TestMachine>()->_firstState.Get(), states[1]);
    // The template's own references still point inside this copy.
    EXPECT_EQ(transitions[0]->_targetState.Get(), states[1]);
    EXPECT_EQ(states[0]->Transitions[2].Get(), transitions[1]);
}

struct BadRefCase {
    const char* name;
    std::string machineFields;            // fields of the soldier's TestMachine
    std::vector<std::string> expected;    // substrings of the message
};
// Found by googletest through the argument's namespace. Failures then show the case's name instead
// of the raw bytes of the struct.
void PrintTo(const BadRefCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a googletest Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadComponentRef : public ComponentRefTest, public ::testing::WithParamInterface<BadRefCase> {};

TEST_P(BadComponentRef, IsALoadErrorNamingFileObjectAndField) {
    Write("scenes/Main.json", R"({"objects": [{"name": "Squad", "children": [)" +
                                  SoldierEntry("Soldier", "Squad/Soldier", GetParam().machineFields) + "]}]}");
    // Called for the world and the cache it creates. The scene is then loaded by LoadSceneFile,
    // without the manager.
    Scenes();
    // If nothing is thrown this text stays, and each expected part is reported missing from it.
    std::string message = "(no DataError)";
    try {
        platform::LoadSceneFile(World(), Cache(), "scenes/Main.json");
    } catch (const platform::DataError& e) {
        message = e.what();
    }
    for (const auto& part : GetParam().expected)
        EXPECT_NE(message.find(part), std::string::npos) << "missing '" << part << "' in: " << message;
    // Objects that were built before the error are removed during a step, so the count is
    // meaningful only after one.
    World().Step(1.0f / 60);
    EXPECT_EQ(World().ObjectCount(), 0u) << "nothing of the broken file is left";
}

// Each case has a single thing wrong. Transition 1 does exist, for example, so only its type can
// be refused, and Probe is a registered type that the soldier merely lacks. The message for the
// wrong type is matched in two pieces because TestState sits in an unnamed namespace, which
// compilers spell differently inside a type name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadComponentRef,
    ::testing::Values(
        BadRefCase{"IndexPastTheLast",
                   R"({"_firstState": {"ref": "Squad/Soldier", "component": "TestState", "index": 3}})",
                   {"scenes/Main.json", "object 'Squad/Soldier'", "TestMachine._firstState",
                    "index 3 is out of range: object 'Squad/Soldier' has 3 TestState components"}},
        BadRefCase{"ComponentOfAnotherType",
                   R"({"_firstState": {"ref": "Squad/Soldier", "component": "TestTransition", "index": 1}})",
                   {"object 'Squad/Soldier'", "TestMachine._firstState",
                    "component TestTransition [1] of object 'Squad/Soldier' is not a data_tests::",
                    "TestState"}},
        BadRefCase{"TypeTheObjectLacks", R"({"_firstState": {"ref": "Squad/Soldier", "component": "Probe"}})",
                   {"TestMachine._firstState", "object 'Squad/Soldier' has no component Probe"}},
        BadRefCase{"ComponentForAnObjectField", R"({"_body": {"ref": "Squad/Soldier", "component": "TestState"}})",
                   {"TestMachine._body", "is not a platform::GameObject"}},
        BadRefCase{"NegativeIndex", R"({"_firstState": {"ref": "Squad/Soldier", "component": "TestState", "index": -1}})",
                   {"TestMachine._firstState", "\"index\" of a reference must be an integer, 0 or more, got -1"}},
        BadRefCase{"IndexWithoutComponent", R"({"_firstState": {"ref": "Squad/Soldier", "index": 1}})",
                   {"TestMachine._firstState", "needs a \"component\""}},
        BadRefCase{"UnknownKeyInReference", R"({"_firstState": {"ref": "Squad/Soldier", "kind": "TestState"}})",
                   {"TestMachine._firstState", "unknown key \"kind\" in a reference"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Errors in the lists of the states and in overrides name the entry and the component.
TEST_F(ComponentRefTest, BadIndexInAListOrAnOverrideNamesTheEntryAndWhichComponent) {
    Write("templates/Soldier.json", SoldierEntry("Soldier", "Soldier", "{}"));
    Write("scenes/List.json", R"({"objects": [{"template": "templates/Soldier.json", "overrides": [
        {"type": "TestState", "index": 2, "fields": {"Transitions": [null, )" + Ref("Soldier", "TestTransition", 5) +
                                  "]}}]}]}");
    Write("scenes/Override.json", R"({"objects": [{"template": "templates/Soldier.json", "overrides": [
        {"type": "TestState", "index": 3, "fields": {"_label": "x"}}]}]})");
    Scenes();
    // Loads one file and returns the error's text, so that whole messages can be compared below
    // and not just parts of them.
    auto messageOf = [&](const char* file) {
        try {
            platform::LoadSceneFile(World(), Cache(), file);
        } catch (const platform::DataError& e) {
            return std::string(e.what());
        }
        return std::string("(no DataError)");
    };
    // The null is entry 0 of the list, so the bad reference is entry 1. TestState[2] says which of
    // the three states the override was changing.
    EXPECT_EQ(messageOf("scenes/List.json"),
              "scenes/List.json: object 'Soldier', TestState[2].Transitions[1]: index 5 is out of range: object "
              "'Soldier' has 3 TestTransition components (index 0 to 2)");
    // "override 0" is the position in the override list, while "index 3" is the component number
    // written in that override. States 0 to 2 exist, so 3 is the first number to be refused.
    EXPECT_EQ(messageOf("scenes/Override.json"),
              "scenes/Override.json: object 'Soldier': override 0: index 3 is out of range: the object has 3 "
              "TestState components");
}

}  // namespace
}  // namespace data_tests
