// Serial activation: buildings hide themselves when the level is created and
// come back, in list order, when their zone unlocks, in play or at load.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestLevel.h"
#include "economy/BuyZonePresenter.h"
#include "platform/runtime/ComponentRegistry.h"

using testlevel::TestFolders;
using testlevel::TestLevel;

namespace {

// Checks that buildings switch themselves off while the scene loads and are switched on again by
// the activator when its zone unlocks. The scene's recorder components append to this list from
// OnEnable, and the tests compare it with the expected order. It is global because the registry
// creates the recorders by type name, with no way to hand them a target, so it has to be cleared
// before each load.
std::vector<std::string> g_enabled;  // names of buildings in the order they came on

/// Records when its building is switched on.
class EnableRecorder : public platform::Component {
public:
    void OnEnable() override { g_enabled.push_back(GetGameObject()->Name()); }
};

std::string Building(const std::string& name, bool included) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UnlockedBuildings", "fields": {"_originallyIncluded": )" +
           (included ? "true" : "false") + R"(}}, {"type": "EnableRecorder"}]})";
}

// The activator lists B3 before B1 so that list order differs from scene order.
std::string Scene() {
    // Orphan is left out of the activator's list to show that an unlock reveals only what is
    // listed. Always is listed although it is already on, which must not count as a second
    // switch-on.
    return R"({"objects": [
        {"name": "Activator", "components": [{"type": "SerialActivator", "fields": {
            "_buyZonePresenter": {"ref": "Zone"},
            "_unlockedBuildings": [{"ref": "B3"}, {"ref": "B1"}, {"ref": "B2"}, {"ref": "Always"}]}}]},
        )" + Building("B1", false) + ",\n" + Building("B2", false) + ",\n" + Building("B3", false) + ",\n" +
           Building("Always", true) + ",\n" + Building("Orphan", false) + R"(,
        {"name": "Player", "transform": {"position": [20, 0, 0]}, "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}}, {"type": "SoftCurrencyHolder"}]},
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
            {"type": "SoftCurrencyHolderTrigger"},
            {"type": "NormalBuyZonePresenter", "fields": {"_guid": "zone-serial", "_totalCost": 10,
                "_trigger": {"ref": "Zone"}}}]}
    ]})";
}

class SerialActivation : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Has to come before Load, because the scene names the recorder by this string.
        platform::ComponentRegistry::Global().Register<EnableRecorder>("EnableRecorder");
        g_enabled.clear();
        dirs.WriteAsset("scenes/Test.json", Scene());
        level = std::make_unique<TestLevel>(dirs);
        level->store->Store().SetString("SoftCurrency", R"({"_value":100})");
        // A stored price of 0 marks the zone as bought in an earlier run, so it unlocks in the
        // first frame without the player.
        if (PaidEarlier()) level->store->Store().SetString("zone-serial", R"({"_dynamicCost":{"_currentCost":0}})");
        level->Load("scenes/Test.json");
    }
    bool PaidEarlier() const { return GetParam(); }
    bool Active(const std::string& name) { return level->Find(name)->ActiveSelf(); }

    // Declared before the level, so the folders outlast it when the fixture is destroyed.
    TestFolders dirs{"serial"};
    std::unique_ptr<TestLevel> level;
};

TEST_P(SerialActivation, BuildingsHideAtCreationAndAreRevealedInListOrderWhenTheZoneUnlocks) {
    // Checked before any frame runs: the hidden buildings go off early enough that their recorders
    // never see OnEnable.
    EXPECT_EQ(g_enabled, std::vector<std::string>{"Always"}) << "only the included building ever came on";
    for (const char* name : {"B1", "B2", "B3", "Orphan"}) EXPECT_FALSE(Active(name)) << name;
    EXPECT_TRUE(Active("Always"));
    // Drops the entry made while loading, so that the list holds only what the unlock switches on.
    g_enabled.clear();

    level->Frames(1);  // the zones' load step
    if (!PaidEarlier()) {
        EXPECT_TRUE(g_enabled.empty());
        level->Place("Player", {0, 0, 0});
        // Stops in the frame where the first building comes on, so the check below also requires
        // the other two to appear in that same frame. The limit of 200 frames leaves room for the
        // activation delay and the payment of 10.
        for (int i = 0; i < 200 && g_enabled.empty(); ++i) level->Frames(1);
    }
    // B3 comes first because the activator lists it first, although B1 and B2 stand before it in
    // the scene.
    EXPECT_EQ(g_enabled, (std::vector<std::string>{"B3", "B1", "B2"}))
        << "the included building is already on, so revealing it changes nothing";
    for (const char* name : {"B1", "B2", "B3", "Always"}) EXPECT_TRUE(Active(name)) << name;
    EXPECT_FALSE(Active("Orphan")) << "no zone reveals it";
}

INSTANTIATE_TEST_SUITE_P(Unlock, SerialActivation, testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "RestoredAtLoad" : "PaidInPlay"); });

}  // namespace
