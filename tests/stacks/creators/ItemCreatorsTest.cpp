// Factories and money tables: batches on a countdown played through the
// production animation, waiting while the shelf is full, the money table's
// start-up money and tally. Also the item templates the creators copy.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/UpgradableData.h"
#include "platform/data/Template.h"
#include "platform/present/Animator.h"
#include "platform/present/AnimatorController.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "stacks/ItemCreators.h"
#include "stacks/StackZones.h"
#include "stacks/StackableLayers.h"
#include "support/ItemFlowScene.h"
#include "support/CaseNames.h"

using namespace itemflow_testing;
using Velmor::IdleGame::StackPresenter;
namespace ig = Velmor::IdleGame;

namespace {

/// Idle, and a production clip of 0.5 s whose moment comes at 0.3 s.
platform::AnimatorController ProductionController() {
    platform::AnimatorController c;
    c.parameters.push_back({"Spawn", "Trigger"});
    platform::AnimatorStateData idle;
    idle.name = "Idle";
    platform::AnimatorStateData produce;
    produce.name = "Produce";
    produce.clip.length = 0.5f;
    produce.clip.loop = false;
    // The event, not the end of the clip, makes the batch. The waiting times in the tests rest on
    // it: a batch comes 1 s of countdown plus 0.3 s after the countdown starts.
    produce.clip.events.push_back({0.3f, "OnCreated"});
    c.states = {idle, produce};
    platform::AnimatorTransition toProduce;
    toProduce.to = "Produce";
    toProduce.conditions.push_back({"Spawn", "If"});
    platform::AnimatorTransition back;
    back.from = "Produce";
    back.to = "Idle";
    // There is no condition on the way back: the exit time alone returns the animator to Idle once
    // the clip has played.
    back.hasExitTime = true;
    c.transitions = {toProduce, back};
    c.defaultState = "Idle";
    return c;
}

/// A factory: shelf, building with animator, creator and transfer zone.
class FactoryTest : public ::testing::Test {
protected:
    // Call this first in each test, since the pointers below are null until then. Objects are
    // created before the components that name them in a "ref", and the scene is woken last, when
    // the whole factory is wired up. The batch size is spliced into the JSON, and the countdown is
    // 1 s.
    void Build(int capacity, int batch) {
        shelf = s.Stack("Shelf", {0, 0, 0}, capacity, {kAmmo});
        auto* building = s.Object("Building", {0, 0, 2});
        building->AddComponent<platform::Animator>()->SetController(&controller);
        s.Add<FactoryAnimations>(building);
        s.Object("Spawn", {0, 1, 2});
        zone = s.Zone<ig::ObjectTransferZone>(
            "Zone", {0, 0, -3}, R"({"_interactionTime": 0.5, "_dontStartCoroutine": true, "_selfStack": {"ref": "Shelf"}})");
        creator = s.Add<ig::ObjectCreator>(building, R"({"StackPresenter": {"ref": "Shelf"},
            "Template": {"asset": "templates/items/AmmoBox.json"}, "CreatingItemCount": )" +
                                                         std::to_string(batch) + R"(,
            "_factoryAnimations": {"ref": "Building"}, "_spawnObjectPosition": {"ref": "Spawn"},
            "_objectTransferZone": {"ref": "Zone"}, "_timeBetweenSpawnItem": 1})");
        // Counts batches, not items: a batch of two raises it by one.
        creator->Created.Add(&created, [this] { ++created; });
        player = s.Carrier("Player", 20, {kAmmo});
        s.Wake();
    }
    // Lets the player take one item from the shelf. The player leaves as soon as its count has
    // gone up, before the zone's 0.5 s interval can hand over a second one. A failed ASSERT here
    // ends this helper but not the calling test.
    void TakeOne() {
        const int before = player->Count();
        s.Enter(player, zone);
        ASSERT_TRUE(s.StepUntil([&] { return player->Count() == before + 1; }));
        s.Leave(player);
        s.Frames(2);
    }

    // Declared before the scene because the animator is given a pointer to it. Members are
    // destroyed in reverse order, so the controller outlives the scene's objects.
    platform::AnimatorController controller = ProductionController();
    ItemFlowScene s;
    StackPresenter* shelf = nullptr;
    StackPresenter* player = nullptr;
    ig::ObjectTransferZone* zone = nullptr;
    ig::ObjectCreator* creator = nullptr;
    int created = 0;
};

}  // namespace

TEST_F(FactoryTest, BatchAppearsAtTheAnimationsProductionMomentAfterTheCountdown) {
    Build(10, 2);
    // 1.2 s lies between the end of the countdown at 1 s and the clip's event at about 1.3 s. The
    // further 0.2 s below steps past the event.
    s.Seconds(1.2f);
    EXPECT_EQ(shelf->Count(), 0) << "the countdown has ended; the clip has not reached its moment";
    EXPECT_EQ(creator->ITimer().TimeLeft(), 0.0f) << "the timer waits for the batch";
    s.Seconds(0.2f);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(shelf->Count(), 2);
    EXPECT_GT(creator->ITimer().TimeLeft(), 0.0f) << "the next countdown runs";
}

TEST_F(FactoryTest, FillsUpWaitsWhileFullAndRestartsWhenAnItemIsTaken) {
    Build(5, 2);
    // A cycle takes about 1.3 s, so batches come near 1.3, 2.6 and 3.9 s. The third finds one free
    // place on the shelf of 5 and shrinks to fit.
    s.Seconds(4.5f);  // batches of 2, 2 and the last 1
    EXPECT_EQ(created, 3);
    EXPECT_EQ(shelf->Count(), 5);
    s.Seconds(5);
    EXPECT_EQ(created, 3) << "a full factory waits";
    EXPECT_EQ(creator->ITimer().TimeLeft(), 0.0f);

    TakeOne();
    EXPECT_EQ(shelf->Count(), 4);
    EXPECT_GT(creator->ITimer().TimeLeft(), 0.0f) << "taking an item restarts the countdown";
    // Long enough for one more cycle of 1.3 s, which fills the single place that was freed.
    s.Seconds(1.5f);
    EXPECT_EQ(created, 4);
    EXPECT_EQ(shelf->Count(), 5) << "the batch of 2 is cut to the one free place";
}

TEST_F(FactoryTest, ShelfShrunkBelowTheTallyMakesEmptyBatchesWhileTheCountdownKeepsRestarting) {
    Build(5, 2);
    s.Seconds(4.5f);
    ASSERT_EQ(shelf->Count(), 5);
    // Lowering the capacity does not remove items: the shelf keeps its 5 until the player takes
    // one.
    shelf->SetCapacity(UpgradableData(3.0f, 1, {0}, 0, 0));
    TakeOne();  // tally 4 against a capacity of 3
    // Time for about three cycles. The free space is 3 - 4, below zero, and must be treated as
    // nothing to make while the batches are still reported.
    s.Seconds(4);
    EXPECT_GE(created, 5) << "batches keep coming";
    EXPECT_EQ(shelf->Count(), 4) << "but make nothing";
    // 4 on the shelf and 1 with the player: the empty batches left no stray objects in the world.
    EXPECT_EQ(s.LiveItems(), 5);
}

// --- money table ----------------------------------------------------------------

struct StartUpCase {
    // The expected count is the smaller of the start-up money and the capacity.
    int startUp, capacity, expected;
};

class MoneyTableStartUp : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(MoneyTableStartUp, MakesItsStartUpMoneyUpToTheCapacity) {
    const StartUpCase& c = GetParam();
    ItemFlowScene s;
    auto* table = s.Stack("Table", {0, 0, 0}, c.capacity, {kMoney});
    s.Add<ig::MoneyCreator>(table->GetGameObject(), R"({"StackPresenter": {"ref": "Table"}, "_stackPresenter": {"ref": "Table"},
        "Template": {"asset": "templates/items/MoneyBundle.json"}, "_startUpCapitalCount": )" +
                                                        std::to_string(c.startUp) + "}");
    s.Wake();
    // One frame after waking is enough for the start-up money to be on the table; no visitor or
    // countdown is involved.
    s.Frames(1);
    EXPECT_EQ(table->Count(), c.expected);
    // Counting the live items as well shows that no surplus bundle was made and left off the
    // table. With 3 wanted and room for 2, just 2 exist.
    EXPECT_EQ(s.LiveItems(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyTableStartUp,
                         ::testing::Values(StartUpCase{3, 10, 3}, StartUpCase{3, 2, 2}, StartUpCase{0, 5, 0}),
                         [](const auto& p) {
                             // Gives names such as "3BundlesCapacity10", which stay unique because
                             // the pairs differ.
                             return std::to_string(p.param.startUp) + "BundlesCapacity" + std::to_string(p.param.capacity);
                         });

// Plays both ends of the money table's tally: the absorption zone reports served visitors, which
// adds bundles, and the taking zone hands bundles to the player, which makes room again. The zones
// are 12 units apart, so a visitor to one does not touch the other.
TEST(MoneyTable, EachServedVisitorAddsABundleUntilTheTallyIsFullAndTakenBundlesFreeIt) {
    ItemFlowScene s;
    auto* table = s.Stack("Table", {0, 0, 0}, 2, {kMoney});
    s.Stack("Pile", {6, 0, 0}, 10, {kAmmo});
    auto* absorption = s.Zone<ig::ObjectAbsorptionZone>(
        "Absorb", {6, 0, 0}, R"({"_interactionTime": 0.2, "_selfStack": {"ref": "Pile"}})");
    auto* taking = s.Zone<ig::ObjectTakingZone>("Take", {-6, 0, 0},
                                                R"({"_interactionTime": 0.2, "_selfStack": {"ref": "Table"}})");
    s.Add<ig::MoneyCreator>(table->GetGameObject(), R"({"StackPresenter": {"ref": "Table"}, "_stackPresenter": {"ref": "Table"},
        "Template": {"asset": "templates/items/MoneyBundle.json"}, "_objectAbsorptionZone": {"ref": "Absorb"},
        "_objectTakingZone": {"ref": "Take"}})");
    auto* soldier = s.Carrier("Soldier", 10, {kAmmo});
    auto* player = s.Carrier("Player", 10, {kMoney});
    s.Wake();
    // The pile is stocked for the four visits below, while the soldier starts with nothing.
    s.Fill(s.world.FindObject("Pile")->GetComponent<StackPresenter>(), {kAmmo, kAmmo, kAmmo, kAmmo, kAmmo});

    glm::vec3 bornAt{0};
    // Added after the scene is woken, so the creator has already made its bundle when this handler
    // runs; otherwise back() would read an empty table on the first visit. The position is read
    // here because the bundle then moves on to the table.
    absorption->Collected.Add(&bornAt, [&](platform::Transform*) { bornAt = table->Data().back()->View()->Position(); });
    // Half a second covers the zone's 0.2 s interaction. Leaving in between makes each call a
    // visit of its own.
    auto visit = [&] {
        s.Enter(soldier, absorption);
        s.Seconds(0.5f);
        s.Leave(soldier);
        s.Frames(2);
    };
    visit();
    EXPECT_EQ(table->Count(), 1);
    // The table stands at the origin, so (6, 0, 0) can come from the zone but not from the table.
    EXPECT_EQ(bornAt, glm::vec3(6, 0, 0)) << "the bundle is made where the served visitor stood";
    visit();
    visit();
    // Three visits against a capacity of 2: the third adds nothing and is not saved up for later.
    EXPECT_EQ(table->Count(), 2) << "the tally stops at the capacity";

    s.Enter(player, taking);
    // Two bundles at 0.2 s each need about 0.4 s, so one second empties the table.
    s.Seconds(1);
    s.Leave(player);
    s.Frames(2);
    EXPECT_EQ(table->Count(), 0);
    // If taken bundles stayed in the tally it would still stand at 2, and this visit would add
    // nothing.
    visit();
    EXPECT_EQ(table->Count(), 1) << "bundles taken away free the tally";
}

// --- item templates -------------------------------------------------------------

struct TemplateCase {
    const char* file;
    int layer;
};

TEST(ItemTemplates, EachItemCarriesItsLayerAndAMaterialOfItsOwn) {
    const TemplateCase cases[] = {{"templates/items/AmmoBox.json", kAmmo},
                                  {"templates/items/Sandbag.json", kSandbag},
                                  {"templates/items/MedKit.json", kMedKit},
                                  {"templates/items/MoneyBundle.json", kMoney}};
    ItemFlowScene s;
    s.Wake();
    std::set<const platform::Material*> materials;
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto& tpl = s.Assets().LoadTemplate(c.file);
        // Instantiates straight from the template, without a creator, so the checks see what the
        // template itself holds.
        platform::GameObject* item = platform::Instantiate(s.world, tpl);
        auto* presenter = item->GetComponent<ig::StackableObjectPresenter>();
        ASSERT_NE(presenter, nullptr);
        EXPECT_EQ(presenter->Layer(), c.layer);
        // The layer is checked on the presenter and on the stackable behind it, because the two
        // could disagree.
        EXPECT_EQ(presenter->Stackable()->Layer(), c.layer);
        auto* renderer = item->GetComponent<platform::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetMaterial(), nullptr);
        materials.insert(renderer->GetMaterial());
    }
    // The set holds material addresses, so two items that share one would leave fewer than four
    // entries.
    EXPECT_EQ(materials.size(), 4u);
}

TEST(ItemTemplates, LayerNamesMatchTheItemsNumbers) {
    ItemFlowScene s;
    s.Wake();
    const auto& layers = s.Assets().Load<ig::StackableLayers>("settings/StackableLayers.json");
    // Layer 0 has no constant in these tests, so the number is written out.
    EXPECT_EQ(layers.NameToLayer("Default Stackable"), 0);
    EXPECT_EQ(layers.NameToLayer("Money"), kMoney);
    EXPECT_EQ(layers.NameToLayer("Ammo"), kAmmo);
    EXPECT_EQ(layers.NameToLayer("Sandbag"), kSandbag);
    EXPECT_EQ(layers.NameToLayer("MedKit"), kMedKit);
}
