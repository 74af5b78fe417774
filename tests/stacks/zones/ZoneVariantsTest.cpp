// What each kind of interaction zone does with the items of its visitor and
// of its own stack, with visitors walking in and staying.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ItemFlowScene.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "stacks/StackZones.h"
#include "units/HealingZone.h"
#include "units/Health.h"

using namespace itemflow_testing;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Model::StackableObject;
namespace ig = Velmor::IdleGame;

namespace {

// Lists the layers in the order of Data(), bottom item first.
std::vector<int> Layers(const StackPresenter* stack) {
    std::vector<int> out;
    for (const StackableObject* item : stack->Data()) out.push_back(item->Layer());
    return out;
}

// Puts the JSON together as text: `extra` is inserted unchanged, so it must be bare "key": value
// pairs without braces, and the comma is written only when there is something to follow it. The
// zone finds its stack by name, so the test must create one called "Own".
std::string SelfStackFields(const std::string& extra = "") {
    return R"({"_interactionTime": 0.5, "_selfStack": {"ref": "Own"})" + (extra.empty() ? "" : ", " + extra) + "}";
}

}  // namespace

// --- consumer and recycling --------------------------------------------------

TEST(ConsumerZone, MovesTheFirstFittingItemFromTheBottomAndLeavesTheRest) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo});
    auto* zone = s.Zone<ig::ObjectConsumerZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* player = s.Carrier("Player", 10, {kMoney, kAmmo});
    s.Wake();
    // Filled from the bottom up: the ammo lies on top at index 2, under it two money items that
    // the zone's stack does not accept.
    s.Fill(player, {kMoney, kMoney, kAmmo});
    StackableObject* ammo = player->Data()[2];

    s.Enter(player, zone);
    // Time for three passes, so the money would have had its chance to be moved as well.
    s.Seconds(2);
    EXPECT_EQ(own->Data(), (std::vector<StackableObject*>{ammo}));
    EXPECT_EQ(Layers(player), (std::vector<int>{kMoney, kMoney}));
}

// One combination of paused stacks and the number of items that should change hands.
struct PauseCase {
    const char* name;
    bool pauseVisitor, pauseOwn;
    int moved;
};

class ConsumerPause : public ::testing::TestWithParam<PauseCase> {};

TEST_P(ConsumerPause, TakesFromAPausedVisitorButNeverIntoAPausedStack) {
    const PauseCase& c = GetParam();
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo});
    auto* zone = s.Zone<ig::ObjectConsumerZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* player = s.Carrier("Player", 10, {kAmmo});
    s.Wake();
    s.Fill(player, {kAmmo});
    // Pausing comes after the fill, so the visitor holds its single item in each case.
    if (c.pauseVisitor) player->Pause();
    if (c.pauseOwn) own->Pause();

    s.Enter(player, zone);
    s.Seconds(2);
    EXPECT_EQ(own->Count(), c.moved);
    // The visitor starts with one item, so what did not arrive must still be with it; nothing may
    // be lost on the way.
    EXPECT_EQ(player->Count(), 1 - c.moved);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsumerPause,
                         ::testing::Values(PauseCase{"Working", false, false, 1},
                                           PauseCase{"VisitorPaused", true, false, 1},
                                           PauseCase{"OwnStackPaused", false, true, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(RecyclingZone, ItemTurnsIntoTheTargetKindWhileStillFlyingIntoTheStack) {
    ItemFlowScene s;
    // Set up for both kinds, the ammo that arrives and the money it turns into.
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo, kMoney});
    auto* zone = s.Zone<ig::ObjectRecyclingZone>(
        "Zone", {0, 0, 0},
        SelfStackFields(R"("_targetLayer": 1, "_targetMaterial": {"asset": "materials/MoneyGreen.json"})"));
    auto* player = s.Carrier("Player", 10, {kAmmo});
    s.Wake();
    s.Fill(player, {kAmmo});
    StackableObject* item = player->Data()[0];
    // Compared by address at the end, so the renderer must hold this same loaded material and not
    // an equal copy.
    const auto& green = s.Assets().Load<platform::Material>("materials/MoneyGreen.json");

    s.Enter(player, zone);
    // Stops in the frame in which the stack first counts the item. Running for a fixed time could
    // let the flight end and miss the moment under test.
    ASSERT_TRUE(s.StepUntil([&] { return own->Count() == 1; }));
    EXPECT_TRUE(s.presentation.GetTweens().IsTweening(item->View())) << "still flying";
    EXPECT_EQ(item->Layer(), kMoney);
    auto* go = item->View()->GetGameObject();
    // The kind is held by the model item and by its presenter, so both have to change along with
    // the visible material.
    EXPECT_EQ(go->GetComponent<ig::StackableObjectPresenter>()->Layer(), kMoney);
    EXPECT_EQ(go->GetComponent<platform::MeshRenderer>()->GetMaterial(), &green);
}

// --- transfer ------------------------------------------------------------------

TEST(TransferZone, HandsTheShelfOutTopFirstOnePerPass) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo});
    auto* zone = s.Zone<ig::ObjectTransferZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* player = s.Carrier("Player", 10, {kAmmo});
    int transfered = 0;
    zone->Transfered.Add(&transfered, [&] { ++transfered; });
    s.Wake();
    s.Fill(own, {kAmmo, kAmmo, kAmmo});
    // A copy, since the stack's own list shrinks as the zone hands items out.
    const std::vector<StackableObject*> shelf = own->Data();

    s.Enter(player, zone);
    // Passes fall near 0.52 and 1.03 s and the third near 1.55 s, so two transfers are due.
    s.Seconds(1.2f);
    EXPECT_EQ(transfered, 2);
    s.Seconds(1);
    EXPECT_EQ(transfered, 3);
    EXPECT_EQ(own->Count(), 0);
    // The last item of the shelf arrives first, so the visitor's pile is the shelf's order
    // reversed.
    EXPECT_EQ(player->Data(), (std::vector<StackableObject*>{shelf[2], shelf[1], shelf[0]}));
}

TEST(TransferZone, FullVisitorStartsNoCountdownAndTheShelfKeepsItsItems) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo});
    auto* zone = s.Zone<ig::ObjectTransferZone>("Zone", {0, 0, 0}, SelfStackFields());
    // Capacity 1, filled below, leaves no room although the kind of item would fit.
    auto* player = s.Carrier("Player", 1, {kAmmo});
    int started = 0;
    zone->Timer().Started.Add(&started, [&] { ++started; });
    s.Wake();
    s.Fill(own, {kAmmo, kAmmo});
    s.Fill(player, {kAmmo});

    s.Enter(player, zone);
    s.Seconds(2);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(own->Count(), 2);
}

TEST(TransferZone, TopmostItemThatFitsTheVisitorIsHandedOverWhenTheTopOneDoesNot) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo, kSandbag});
    auto* zone = s.Zone<ig::ObjectTransferZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* player = s.Carrier("Player", 10, {kAmmo});
    s.Wake();
    s.Fill(own, {kAmmo, kAmmo, kSandbag});
    // Index 2 is a sandbag, which this visitor does not accept, so the search from the top has to
    // go on to index 1 and not stop at the first refusal.
    StackableObject* upperAmmo = own->Data()[1];

    s.Enter(player, zone);
    // Ends at the first handover, before the next pass can bring the lower ammo too.
    ASSERT_TRUE(s.StepUntil([&] { return player->Count() == 1; }));
    EXPECT_EQ(player->Data()[0], upperAmmo);
    EXPECT_EQ(Layers(own), (std::vector<int>{kAmmo, kSandbag}));
}

// --- producer ------------------------------------------------------------------

class ProducerZone : public ::testing::TestWithParam<bool> {};

// The parameter is true for a paused visitor. The zone has no stack of its own and makes its items
// from a template.
TEST_P(ProducerZone, MakesItemsForTheVisitorUnlessItIsPaused) {
    const bool paused = GetParam();
    ItemFlowScene s;
    auto* zone = s.Zone<ig::ObjectProducerZone>(
        "Zone", {3, 0, 0}, R"({"_interactionTime": 0.5, "_template": {"asset": "templates/items/AmmoBox.json"}})");
    auto* player = s.Carrier("Player", 10, {kAmmo});
    s.Wake();
    if (paused) player->Pause();

    s.Enter(player, zone);
    // Room for two passes, near 0.52 and 1.03 s.
    s.Seconds(1.2f);
    EXPECT_EQ(player->Count(), paused ? 0 : 2);
    // Counting the live items, and not just the visitor's, tells an item that was never made from
    // one that was made and then refused.
    EXPECT_EQ(s.LiveItems(), paused ? 0 : 2) << "nothing is created for a paused visitor";
    if (!paused) {
        EXPECT_EQ(player->Data()[0]->Layer(), kAmmo);
    }
}

INSTANTIATE_TEST_SUITE_P(Visitor, ProducerZone, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "Paused" : "Working"); });

// --- taking and absorption -----------------------------------------------------

TEST(TakingZone, MoneyTableOfFiveGivesFiveBundlesThatFlyToThePlayerAndVanish) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kMoney});
    auto* zone = s.Zone<ig::ObjectTakingZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* player = s.Carrier("Player", 10, {kMoney});
    int collected = 0, taked = 0;
    player->MoneyCollected.Add(&collected, [&] { ++collected; });
    zone->Taked.Add(&taked, [&] { ++taked; });
    s.Wake();
    s.Fill(own, {kMoney, kMoney, kMoney, kMoney, kMoney});

    s.Enter(player, zone);
    // Five passes take about 2.6 s; the rest lets the last bundle finish its flight and be
    // destroyed.
    s.Seconds(4);
    EXPECT_EQ(collected, 5);
    EXPECT_EQ(taked, 5);
    EXPECT_EQ(own->Count(), 0);
    EXPECT_EQ(player->Count(), 0) << "money is only heard of, never stacked";
    EXPECT_EQ(s.LiveItems(), 0) << "every bundle was destroyed when it arrived";
}

TEST(AbsorptionZone, SoldierGetsOneItemPerVisit) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kAmmo});
    auto* zone = s.Zone<ig::ObjectAbsorptionZone>("Zone", {0, 0, 0}, SelfStackFields());
    auto* soldier = s.Carrier("Soldier", 10, {kAmmo});
    int items = 0, money = 0;
    std::vector<platform::Transform*> collectedBy;
    soldier->ItemCollected.Add(&items, [&] { ++items; });
    soldier->MoneyCollected.Add(&money, [&] { ++money; });
    // This event passes on who collected, so the handler keeps the transform for comparison with
    // the visitor's own.
    zone->Collected.Add(&collectedBy, [&](platform::Transform* t) { collectedBy.push_back(t); });
    s.Wake();
    s.Fill(own, {kAmmo, kAmmo, kAmmo});

    s.Enter(soldier, zone);
    // Time for five passes, while one item is expected: the limit per visit applies without being
    // set in the fields, and the next test turns it off.
    s.Seconds(3);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(own->Count(), 2);
    EXPECT_EQ(collectedBy, (std::vector<platform::Transform*>{soldier->GetTransform()}));

    s.Leave(soldier);
    // The zone has to notice the leave first, or the return would still belong to the first visit.
    s.Frames(3);
    s.Enter(soldier, zone);
    s.Seconds(3);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(money, 0);
    // Absorbed items are announced through ItemCollected but never join the visitor's stack.
    EXPECT_EQ(soldier->Count(), 0);
}

TEST(AbsorptionZone, MoneyModeWithoutTheOneItemLimitTakesOnePerPass) {
    ItemFlowScene s;
    auto* own = s.Stack("Own", {0, 0, 0}, 10, {kMoney});
    auto* zone = s.Zone<ig::ObjectAbsorptionZone>("Zone", {0, 0, 0},
                                                  SelfStackFields(R"("_takeOneItem": false, "_collectedObject": 1)"));
    auto* player = s.Carrier("Player", 10, {kMoney});
    int items = 0, money = 0;
    player->ItemCollected.Add(&items, [&] { ++items; });
    player->MoneyCollected.Add(&money, [&] { ++money; });
    s.Wake();
    s.Fill(own, {kMoney, kMoney, kMoney});

    s.Enter(player, zone);
    s.Seconds(3);
    EXPECT_EQ(money, 3);
    // The collected kind chooses which of the visitor's events is raised, so the money mode must
    // leave the item event silent.
    EXPECT_EQ(items, 0);
    EXPECT_EQ(own->Count(), 0);
}

// --- zones that use the visitor's items up ------------------------------------

TEST(TrashZone, DiscardsOnlyItsLayersFromTheBottomEvenFromAPausedVisitor) {
    ItemFlowScene s;
    // The expected remainder shows what this mask selects: the ammo goes, money and sandbag stay.
    auto* zone = s.Zone<ig::TrashZone>("Zone", {0, 0, 0}, R"({"_interactionTime": 0.5, "_layers": {"_value": 4}})");
    auto* player = s.Carrier("Player", 10, {kMoney, kAmmo, kSandbag});
    s.Wake();
    s.Fill(player, {kMoney, kAmmo, kSandbag, kAmmo});
    StackableObject* lowerAmmo = player->Data()[1];
    player->Pause();

    s.Enter(player, zone);
    // Stops at the first discard to see which of the two ammo items went; after the second, the
    // order could no longer be told.
    ASSERT_TRUE(s.StepUntil([&] { return player->Count() == 3; }));
    // The item may already be on its way out, so its pointer is only compared and never
    // dereferenced.
    EXPECT_EQ(std::find(player->Data().begin(), player->Data().end(), lowerAmmo), player->Data().end());
    s.Seconds(3);
    EXPECT_EQ(Layers(player), (std::vector<int>{kMoney, kSandbag}));
    EXPECT_EQ(s.LiveItems(), 2) << "discarded items vanish after their flight";
}

TEST(HealingZone, OneMedKitPerWoundedPhaseThenTheVolumeIsOff) {
    ItemFlowScene s;
    auto* soldier = s.Object("Soldier", {0, 0, 0});
    auto* health = s.Add<Health>(soldier, R"({"_health": 10, "_characterType": 1})");
    auto* effect = s.Add<platform::ParticleEffect>(s.Object("HealEffect", {0, 0, 0}));
    auto* zone = s.Zone<ig::HealingZone>(
        "Zone", {0, 0, 0},
        R"({"_interactionTime": 0.5, "_health": {"ref": "Soldier"}, "_layers": {"_value": 16}, "_healEffect": {"ref": "HealEffect"}})");
    auto* player = s.Carrier("Player", 10, {kMedKit});
    s.Wake();
    s.Fill(player, {kMedKit, kMedKit});
    // Damage equal to the full health of 10 puts the soldier in the wounded phase that the zone is
    // meant to end.
    health->TakeDamage(10);
    ASSERT_TRUE(health->IsDead());

    s.Enter(player, zone);
    // The effect is checked in the frame in which the kit is handed in, before it has had time to
    // finish.
    ASSERT_TRUE(s.StepUntil([&] { return player->Count() == 1; }));
    EXPECT_TRUE(effect->IsPlaying());
    // Several countdowns long, so a zone that was still working would have used the second kit.
    s.Seconds(3);
    EXPECT_EQ(player->Count(), 1) << "the player standing there keeps the second kit";
    EXPECT_FALSE(health->IsDead());
    EXPECT_EQ(health->LastHealth(), 10.0f);
    EXPECT_FALSE(zone->GetGameObject()->GetComponent<platform::Collider>()->Enabled()) << "volume switched off";
    EXPECT_FALSE(zone->Serving());

    // The next wounded phase switches the volume on again; the player still
    // standing there is reported afresh and hands in the second kit.
    health->TakeDamage(10);
    // Neither the damage nor the zone turns the volume on again here; the test has to do it.
    zone->GetTrigger()->Enable();
    s.Seconds(3);
    EXPECT_EQ(player->Count(), 0);
    EXPECT_FALSE(health->IsDead());
}

TEST(SandStackZone, WorkingZoneTakesEverySandbagOnePerPassRaisingCollectedFirst) {
    ItemFlowScene s;
    auto* zone = s.Zone<SandStackZone>("Zone", {0, 0, 0}, R"({"_interactionTime": 0.5, "_layers": {"_value": 8}})");
    auto* player = s.Carrier("Player", 10, {kSandbag});
    std::vector<int> countAtCollected;
    // Reads the visitor's count at the moment of the event, which shows whether the bag is still
    // in the stack then.
    zone->Collected.Add(&countAtCollected, [&] { countAtCollected.push_back(player->Count()); });
    s.Wake();
    s.Fill(player, {kSandbag, kSandbag, kSandbag, kSandbag});

    s.Enter(player, zone);
    // Four cycles of about 0.517 s end near 2.07 s, so 2.2 s just covers the four bags.
    s.Seconds(2.2f);
    EXPECT_EQ(player->Count(), 0);
    EXPECT_EQ(countAtCollected, (std::vector<int>{4, 3, 2, 1})) << "raised before the bag leaves the stack";
}

TEST(SandStackZone, StoppedZonePassesWithoutTakingAnything) {
    ItemFlowScene s;
    auto* zone = s.Zone<SandStackZone>("Zone", {0, 0, 0}, R"({"_interactionTime": 0.5, "_layers": {"_value": 8}})");
    auto* player = s.Carrier("Player", 10, {kSandbag});
    int collected = 0;
    zone->Collected.Add(&collected, [&] { ++collected; });
    s.Wake();
    s.Fill(player, {kSandbag, kSandbag});
    // Stopped before the player arrives, so the whole first visit falls into the stopped state.
    zone->Stop();

    s.Enter(player, zone);
    s.Seconds(2);
    EXPECT_EQ(player->Count(), 2);
    EXPECT_EQ(collected, 0);

    // The player has not moved, so work must resume without a new entry; 1.2 s is enough for the
    // two passes that two bags need.
    zone->Continue();
    s.Seconds(1.2f);
    EXPECT_EQ(player->Count(), 0);
}
