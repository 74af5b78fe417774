// The sandbox's whole road, played with the joystick: money from the table,
// the factory zone paid at its pace, the factory revealed with its buildings,
// ammunition carried from its shelf to the depot, and what the store holds.
#include <vector>

#include "SandboxFixture.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "stacks/StackPresenter.h"
#include "platform/ui/Text.h"

namespace sandbox_tests {
namespace {

using Velmor::IdleGame::NormalBuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;
using Velmor::IdleGame::StackPresenter;

constexpr int kMoneyLayer = 1;
constexpr int kAmmoLayer = 2;

int CountLayer(const StackPresenter& stack, int layer) {
    int n = 0;
    for (const auto* item : stack.Data()) n += item->Layer() == layer ? 1 : 0;
    return n;
}

TEST_F(SandboxTest, PlayerBuysTheFactoryAndCarriesItsAmmunitionToTheDepot) {
    StartGame();
    auto* wallet = Get<SoftCurrencyHolder>("Player");
    auto* back = Get<StackPresenter>("Player");
    auto* table = Get<StackPresenter>("Money Table");
    auto* zone = Get<NormalBuyZonePresenter>("Factory Buy Zone");
    ASSERT_TRUE(wallet && back && table && zone);
    Step();  // before the first frame the table lays out its start-up money
    EXPECT_EQ(table->Count(), 12);
    EXPECT_EQ(CountLayer(*table, kMoneyLayer), 12);
    EXPECT_FALSE(Find("Ammo Factory")->ActiveSelf());
    EXPECT_FALSE(Find("Barracks")->ActiveSelf());
    EXPECT_FALSE(Find("Supply Tent")->ActiveSelf());

    // The taking zone hands every bundle over: 10 money each, none on the back.
    RunScriptText(kToMoneyTable);
    Step(120);
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(wallet->Value(), 120);
    EXPECT_EQ(back->Count(), 0);
    EXPECT_EQ(Store().GetString("SoftCurrency"), R"({"_value":120})");

    // Standing in the zone: 1 s of delay, then 2 per frame (100 × 1.5 / 60,
    // truncated) until the price is paid, 50 paying frames in all.
    RunScriptText(kToFactoryZone);
    std::vector<int> paid;
    int last = zone->Model()->CurrentCost();
    for (int frame = 0; frame < 180 && last > 0; ++frame) {
        Step();
        const int now = zone->Model()->CurrentCost();
        if (now != last) paid.push_back(last - now);
        last = now;
    }
    EXPECT_EQ(paid, std::vector<int>(50, 2));
    EXPECT_EQ(wallet->Value(), 20);
    EXPECT_EQ(Store().GetString("sandbox-factory-zone"), R"({"_dynamicCost":{"_currentCost":0}})");
    EXPECT_FALSE(FindPath("Factory Buy Zone", "View")->ActiveSelf());
    EXPECT_TRUE(Find("Ammo Factory")->ActiveSelf());
    EXPECT_TRUE(Find("Barracks")->ActiveSelf());
    EXPECT_TRUE(Find("Supply Tent")->ActiveSelf());
    EXPECT_FALSE(Find("Watchtower")->ActiveSelf());  // another zone guards it

    // The factory fills its shelf; the transfer zone moves the boxes onto the back.
    RunScriptText(kToTransferZone);
    Step(360);
    const int carried = back->Count();
    EXPECT_GE(carried, 4);
    EXPECT_EQ(CountLayer(*back, kAmmoLayer), carried);

    // The depot's consumer zone takes every box off the back into its own stack.
    auto* depot = Get<StackPresenter>("Ammo Depot");
    ASSERT_NE(depot, nullptr);
    RunScriptText(kToDepot);
    Step(180);
    EXPECT_EQ(back->Count(), 0);
    EXPECT_EQ(depot->Count(), carried);
    EXPECT_EQ(CountLayer(*depot, kAmmoLayer), carried);

    EXPECT_EQ(Store().GetString("SoftCurrency"), R"({"_value":20})");
    EXPECT_EQ(Store().GetString("sandbox-factory-zone"), R"({"_dynamicCost":{"_currentCost":0}})");
    EXPECT_FALSE(Store().HasKey("sandbox-watchtower-zone"));  // never entered, never saved
}

TEST_F(SandboxTest, MoneyCounterFollowsTheWallet) {
    StartGame();
    auto* amount = FindPath("Hud", "Screen/Money Counter/Amount")->GetComponent<platform::Text>();
    ASSERT_NE(amount, nullptr);
    Step();
    EXPECT_EQ(amount->GetText(), "0");
    RunScriptText(kToMoneyTable);
    Step(120);
    EXPECT_EQ(amount->GetText(), "120");
}

TEST_F(SandboxTest, SellingAmmunitionAtTheCounterPutsMoneyOnTheTable) {
    StartGame();
    auto* table = Get<StackPresenter>("Money Table");
    auto* depot = Get<StackPresenter>("Ammo Depot");
    ASSERT_TRUE(table && depot);
    RunScriptText(kToMoneyTable);
    Step(120);
    RunScriptText(kToFactoryZone);
    Step(120);
    RunScriptText(kToTransferZone);
    Step(360);
    RunScriptText(kToDepot);
    Step(180);
    const int stock = depot->Count();
    ASSERT_GT(stock, 0);
    ASSERT_EQ(table->Count(), 0);

    // From the depot's intake to the counter on its left, and wait there.
    RunScriptText(R"([{"press": [-0.94, -0.34], "seconds": 0.75}, {"release": true}])");
    Step(60 * 3);
    const int sold = stock - depot->Count();
    EXPECT_GT(sold, 0);
    EXPECT_EQ(table->Count(), sold);  // one bundle per box, flown to the table
    EXPECT_EQ(CountLayer(*table, kMoneyLayer), sold);
}

}  // namespace
}  // namespace sandbox_tests
