// Reading a template's designer values without making a copy in the game:
// the enemy pool asks a soldier template for its troops type.
#include "DataTestSupport.h"

namespace data_tests {
namespace {

// Reads component values from cached templates through Peek and Inspect, which answer from a copy
// kept outside the game's world. Peek returns null for what is lacking, while Inspect throws a
// DataError. The fixture writes a Soldier template and a Sniper made from it by overrides;
// Trooper's Awake counter and Recording's log show that reading runs no hook. The files store the
// enumerators as numbers, 1 for Sniper and 2 for Grenadier, so reordering them changes what the
// files mean.
enum class TroopsType { Rifleman, Sniper, Grenadier };

class Trooper : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override { platform::Field(v, "_troopsType", _troopsType); }
    void Awake() override { ++awakeCalls; }
    TroopsType GetTroopsType() const { return _troopsType; }
    // Static, so that it also counts an Awake on copies the test never sees; SetUp puts it back to
    // 0 for each test.
    static inline int awakeCalls = 0;

private:
    TroopsType _troopsType = TroopsType::Rifleman;
};

class TemplateInspectTest : public DataTest {
protected:
    static void SetUpTestSuite() {
        DataTest::SetUpTestSuite();
        platform::ComponentRegistry::Global().Register<Trooper>("Trooper");
    }
    void SetUp() override {
        // Runs first because Write and Scenes below come from the base fixture.
        DataTest::SetUp();
        Trooper::awakeCalls = 0;
        Write("templates/Soldier.json", R"({"name": "Soldier", "components": [
            {"type": "Trooper", "fields": {"_troopsType": 2}}, {"type": "Recording"}],
          "children": [{"name": "Body", "children": [{"name": "Gun", "components": [
            {"type": "Probe", "fields": {"_label": "rifle", "_object": {"ref": "Soldier"}}}]}]}]})");
        // A soldier template made from another one, changing the values.
        Write("templates/Sniper.json", R"({"template": "templates/Soldier.json", "name": "Sniper", "overrides": [
            {"type": "Trooper", "fields": {"_troopsType": 1}},
            {"path": "Body/Gun", "type": "Probe", "fields": {"_label": "long rifle"}}]})");
        Scenes();
    }
};

TEST_F(TemplateInspectTest, ReadsTheValuesTheFileAndItsOverridesGiveWithoutRunningAnything) {
    const platform::Template& soldier = Cache().LoadTemplate("templates/Soldier.json");
    const platform::Template& sniper = Cache().LoadTemplate("templates/Sniper.json");

    EXPECT_EQ(soldier.Inspect<Trooper>().GetTroopsType(), TroopsType::Grenadier);
    EXPECT_EQ(sniper.Inspect<Trooper>().GetTroopsType(), TroopsType::Sniper);
    EXPECT_EQ(soldier.Inspect<Probe>("Body/Gun")._label, "rifle");
    EXPECT_EQ(sniper.Inspect<Probe>("Body/Gun")._label, "long rifle");
    // The copy's own references point inside it, as in any copy.
    EXPECT_EQ(sniper.Inspect<Probe>("Body/Gun")._object.Get(), sniper.Inspect<Trooper>().GetGameObject());

    EXPECT_EQ(Trooper::awakeCalls, 0) << "no hook of an inspected template runs";
    EXPECT_TRUE(Recording::Log().empty());
    EXPECT_EQ(World().ObjectCount(), 0u) << "nothing appears in the game's world";
}

TEST_F(TemplateInspectTest, BuildsOnceAndReadsTheSameCopyAfterwards) {
    const platform::Template& soldier = Cache().LoadTemplate("templates/Soldier.json");
    const Trooper* first = soldier.Peek<Trooper>();
    ASSERT_NE(first, nullptr);
    // With the file gone, nothing can be read from disk again, so equal pointers show that both
    // the template and its copy come from memory.
    std::filesystem::remove(root_ / "templates/Soldier.json");
    EXPECT_EQ(soldier.Peek<Trooper>(), first);
    EXPECT_EQ(Cache().LoadTemplate("templates/Soldier.json").Peek<Trooper>(), first);
}

TEST_F(TemplateInspectTest, WhatTheTemplateLacksIsNullOrADataErrorNamingIt) {
    const platform::Template& soldier = Cache().LoadTemplate("templates/Soldier.json");
    // Body exists without a Trooper, and Body/Helmet does not exist at all. Peek gives null for
    // both; the messages of Inspect below tell them apart.
    EXPECT_EQ(soldier.Peek<Trooper>("Body"), nullptr);
    EXPECT_EQ(soldier.Peek<Trooper>("Body/Helmet"), nullptr);
    auto messageOf = [&](auto&& ask) {
        try {
            ask();
        } catch (const platform::DataError& e) {
            return std::string(e.what());
        }
        // Returned when nothing is thrown, so that a missing error shows up as a readable
        // mismatch. Exceptions of other types pass through and fail the test.
        return std::string("(no DataError)");
    };
    // The message contains the full type name, so renaming Trooper or moving it to another
    // namespace changes the expected text.
    EXPECT_EQ(messageOf([&] { (void)soldier.Inspect<Trooper>("Body"); }),
              "templates/Soldier.json: object 'Body' has no data_tests::(anonymous namespace)::Trooper");
    EXPECT_EQ(messageOf([&] { (void)soldier.Inspect<Probe>(); }), "templates/Soldier.json: its root has no data_tests::Probe");
    EXPECT_EQ(messageOf([&] { (void)soldier.Inspect<Probe>("Body/Helmet"); }),
              "templates/Soldier.json: the template has no object 'Body/Helmet'");
}

}  // namespace
}  // namespace data_tests
