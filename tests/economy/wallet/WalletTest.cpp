// The player's wallet: balance kept in the settings store after every change,
// pausing that drops money, the counter and the money button, and money
// bundles that the player collects turning into wallet money.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyFilter.h"
#include "economy/WalletViews.h"
#include "model/SoftCurrency.h"
#include "support/MemoryStore.h"
#include "platform/base/Errors.h"
#include "support/LogLines.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "stacks/StackZones.h"
#include "support/ItemFlowScene.h"

using namespace itemflow_testing;
using Velmor::IdleGame::SoftCurrencyHolder;
namespace ig = Velmor::IdleGame;

namespace {

using testsupport::LogLines;

// Drives a real SoftCurrencyHolder in a small scene over an in-memory store and compares what each
// change leaves behind: the value, the raised balances, the saved JSON and the counter text.
// Stored text has to be in place before the scene wakes, because the wallet reads it when it is
// enabled. The damaged-balance tests run two scenes in turn on one store, which stands for a
// restart. The bundle tests add a taking zone and a currency filter, so money passes from table to
// player to wallet.
class WalletTest : public ::testing::Test {
protected:
    // Call this after writing any starting balance to the store. The wallet has loaded by the time
    // it returns, so a later SetString goes unnoticed until the wallet is enabled again.
    void Build() {
        auto* player = s.Object("Player");
        wallet = s.Add<SoftCurrencyHolder>(player);
        auto* counter = s.Object("Counter");
        text = counter->AddComponent<platform::Text>();
        s.Add<ig::Examples::CurrencyView>(counter, R"({"_holder": {"ref": "Player"}, "_currencyText": {"ref": "Counter"}})");
        s.Wake();
        // Subscribed after Wake, so a balance raised while loading would not be recorded and
        // `changes` holds just what the test itself causes.
        wallet->BalanceChanged.Add(this, [this](int b) { changes.push_back(b); });
        s.Frames(1);
    }
    std::string Saved() const { return store.GetString("SoftCurrency", "<none>"); }

    // Declared before the scene, so it is built first and destroyed last: the wallet has a store
    // for its whole life.
    MemoryStore store;
    ItemFlowScene s;
    SoftCurrencyHolder* wallet = nullptr;
    platform::Text* text = nullptr;
    // Holds new balances, not amounts: adding 25 to 10 records 35.
    std::vector<int> changes;
};

}  // namespace

TEST_F(WalletTest, FreshStoreStartsAtZeroAndTheCounterShowsIt) {
    Build();
    EXPECT_EQ(wallet->Value(), 0);
    EXPECT_FALSE(wallet->HasMoney());
    EXPECT_EQ(text->GetText(), "0");
}

// No frame runs between Add and the checks, so the event, the save and the counter text must all
// be finished inside the call.
TEST_F(WalletTest, AddRaisesTheNewBalanceAndSavesBeforeReturning) {
    store.SetString("SoftCurrency", R"({"_value":10})");
    Build();
    EXPECT_EQ(text->GetText(), "10");
    wallet->Add(25);
    EXPECT_EQ(changes, (std::vector<int>{35}));
    EXPECT_EQ(Saved(), R"({"_value":35})");
    EXPECT_EQ(text->GetText(), "35");
}

// 30 - 50 is clamped to 0 instead of failing or going negative, and the event carries the clamped
// balance.
TEST_F(WalletTest, SpendingMoreThanTheBalanceLeavesZero) {
    store.SetString("SoftCurrency", R"({"_value":30})");
    Build();
    wallet->Spend(50);
    EXPECT_EQ(wallet->Value(), 0);
    EXPECT_EQ(changes, (std::vector<int>{0}));
    EXPECT_EQ(Saved(), R"({"_value":0})");
}

// Amounts are dropped, not queued: after Continue the balance is 40 + 5 = 45, with no trace of the
// earlier 100 or 10. Add(0) passing quietly means the pause is checked before the amount is.
TEST_F(WalletTest, PausedWalletDropsAddsAndSpendsUntilItContinues) {
    store.SetString("SoftCurrency", R"({"_value":40})");
    Build();
    wallet->Pause();
    wallet->Add(100);
    wallet->Spend(10);
    wallet->Add(0);  // silently ignored too, no error while paused
    EXPECT_EQ(wallet->Value(), 40);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Saved(), R"({"_value":40})");

    wallet->Continue();
    wallet->Add(5);
    EXPECT_EQ(wallet->Value(), 45);
}

TEST_F(WalletTest, NonPositiveAmountsOnAWorkingWalletFailNamingValueAndSaveNothing) {
    Build();
    for (int amount : {0, -5}) {
        try {
            wallet->Add(amount);
            ADD_FAILURE() << "Add(" << amount << ") did not fail";
        } catch (const platform::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "value");
        }
        EXPECT_THROW(wallet->Spend(amount), platform::ArgumentOutOfRangeError);
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(Saved(), "<none>");
}

// The stored text is changed while the wallet is off, so 12 can only come from a new read; a
// remembered balance would still give 70.
TEST_F(WalletTest, ReEnablingRereadsTheStoreAndDisablingSaves) {
    Build();
    wallet->Add(70);
    wallet->SetEnabled(false);
    EXPECT_EQ(Saved(), R"({"_value":70})");
    store.SetString("SoftCurrency", R"({"_value":12})");
    wallet->SetEnabled(true);
    EXPECT_EQ(wallet->Value(), 12);
}

// --- an unreadable saved balance ---------------------------------------------

struct DamagedCase {
    const char* name;
    bool integer;       ///< stored with the store's set-int instead of as text
    const char* text;   ///< the stored text (when not an integer)
    const char* why;    ///< what the log says is wrong with it
};
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class UnreadableBalance : public ::testing::TestWithParam<DamagedCase> {
protected:
    // Writes the damaged value in the kind the case asks for, since an integer entry and a text
    // entry are told apart by the store.
    void Store(platform::ISettingsStore& store, const std::string& key) const {
        if (GetParam().integer) store.SetInt(key, 250);
        else store.SetString(key, GetParam().text);
    }
    // Compares kind as well as value: 250 turned into text on the way to the copy would not count
    // as kept.
    bool Kept(platform::ISettingsStore& store, const std::string& key) const {
        return GetParam().integer ? store.HoldsInt(key) && store.GetInt(key) == 250
                                  : store.GetString(key, "<none>") == GetParam().text;
    }
};

// The first run only loads and shuts down, so the damaged entry must stay and a copy must appear
// beside it. The second run loads the same entry, starts from 0 again and adds 10, which finally
// replaces the entry while the copy stays.
TEST_P(UnreadableBalance, StartsAtZeroSurvivesARunThatChangesNothingAndIsKeptAsideWhenTheBalanceChanges) {
    LogLines log;
    MemoryStore store;
    Store(store, "SoftCurrency");
    {
        // The inner scope destroys the first scene before the store is inspected, so saving during
        // teardown would be caught too.
        ItemFlowScene s;
        auto* wallet = s.Add<SoftCurrencyHolder>(s.Object("Player"));
        s.Wake();
        s.Frames(2);
        EXPECT_EQ(wallet->Value(), 0);
        wallet->SetEnabled(false);  // a quit: the wallet would save
    }
    EXPECT_TRUE(Kept(store, "SoftCurrency")) << "a run that changed nothing left the damaged balance alone";
    EXPECT_TRUE(Kept(store, "SoftCurrency.unreadable"));
    EXPECT_TRUE(log.Contains(GetParam().why)) << log.All();
    EXPECT_TRUE(log.Contains("kept under 'SoftCurrency.unreadable'")) << log.All();

    ItemFlowScene s;
    auto* wallet = s.Add<SoftCurrencyHolder>(s.Object("Player"));
    s.Wake();
    wallet->Add(10);
    EXPECT_EQ(store.GetString("SoftCurrency"), R"({"_value":10})");
    EXPECT_TRUE(Kept(store, "SoftCurrency.unreadable")) << "the copy outlives the first change";
}

// The plain copy name is already taken by different text, so the new value goes to the name ending
// in -2. Asking again finds that same value there and returns its name instead of making a third
// copy.
TEST(UnreadableBalanceCopies, ASecondDamagedBalanceGetsItsOwnCopy) {
    MemoryStore store;
    store.SetString("SoftCurrency.unreadable", "{first");
    store.SetString("SoftCurrency", "{second");
    Velmor::IdleGame::Model::SoftCurrency currency;
    EXPECT_EQ(currency.KeepUnreadable(), "SoftCurrency.unreadable-2");
    EXPECT_EQ(currency.KeepUnreadable(), "SoftCurrency.unreadable-2") << "the same value is copied once";
    EXPECT_EQ(store.GetString("SoftCurrency.unreadable"), "{first");
    EXPECT_EQ(store.GetString("SoftCurrency.unreadable-2"), "{second");
}

// One case for each stage at which reading can fail: the text does not parse, the field has the
// wrong type, or the entry is not text at all. The integer case leaves its text empty because
// Store and Kept ignore it.
INSTANTIATE_TEST_SUITE_P(
    Stored, UnreadableBalance,
    ::testing::Values(DamagedCase{"NotJson", false, "{not json", "not valid JSON"},
                      DamagedCase{"WrongKind", false, R"({"_value":"lots"})", "expected a number"},
                      DamagedCase{"Integer", true, "", "'SoftCurrency' holds the integer 250, not saved JSON text"}),
    [](const auto& p) { return std::string(p.param.name); });

// The button's JSON sets no amount, so the component's default applies: two clicks from 0 give 20.
TEST(MoneyButton, EachClickAddsTheDefaultTen) {
    MemoryStore store;
    ItemFlowScene s;
    auto* player = s.Object("Player");
    auto* wallet = s.Add<SoftCurrencyHolder>(player);
    auto* buttonObject = s.Object("Button");
    auto* button = buttonObject->AddComponent<platform::Button>();
    s.Add<ig::Examples::AddCurrencyButton>(buttonObject, R"({"_currencyHolder": {"ref": "Player"}})");
    s.Wake();
    button->OnClick.Raise();
    button->OnClick.Raise();
    EXPECT_EQ(wallet->Value(), 20);
}

// --- money bundles into the wallet -------------------------------------------------

// Money on the table plus money in the wallet never shrinks, whoever is held:
// a held carrier is not served, money for a held wallet is paid in later.
struct HoldCase {
    const char* name;
    bool walletHeld;
    bool carrierHeld;
    int tableWhileHeld;  ///< bundles still on the table after 2 s
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class BundlesIntoWallet : public ::testing::TestWithParam<HoldCase> {};

// Five bundles worth 10 each must end as 50 in every case. The first two seconds run with the
// holds in place, the next two after both are lifted.
TEST_P(BundlesIntoWallet, FiveBundlesTakenAddFiftyAndNoneIsLostWhileThePlayerIsHeld) {
    const HoldCase& c = GetParam();
    MemoryStore store;
    ItemFlowScene s;
    auto* table = s.Stack("Table", {0, 0, 0}, 10, {kMoney});
    auto* zone = s.Zone<ig::ObjectTakingZone>("Take", {0, 0, 0}, R"({"_interactionTime": 0.2, "_selfStack": {"ref": "Table"}})");
    auto* player = s.Carrier<ig::PlayerStackPresenter>("Player", 10, {kMoney});
    auto* wallet = s.Add<SoftCurrencyHolder>(player->GetGameObject());
    s.Add<SoftCurrencyFilter>(player->GetGameObject(), R"({"_stackPresenter": {"ref": "Player"}, "_currency": {"ref": "Player"}})");
    s.Wake();
    s.Fill(table, {kMoney, kMoney, kMoney, kMoney, kMoney});
    // The holds are set before the player enters the zone, so no bundle can move ahead of them.
    if (c.walletHeld) wallet->Pause();
    if (c.carrierHeld) player->Pause();

    s.Enter(player, zone);
    s.Seconds(2);
    EXPECT_EQ(table->Count(), c.tableWhileHeld);
    // With just the wallet held, the table is already empty but the balance is still 0: the
    // bundles are taken and their money is outstanding.
    EXPECT_EQ(wallet->Value(), c.walletHeld || c.carrierHeld ? 0 : 50);

    // Both are continued in every case, so the cases also cover Continue on something that was
    // never paused.
    wallet->Continue();
    player->Continue();
    s.Seconds(2);
    EXPECT_EQ(table->Count(), 0);
    EXPECT_EQ(wallet->Value(), 50) << "every bundle reached the wallet";
}

// The expected table count follows the carrier alone: holding it leaves all 5 bundles, while
// holding the wallet does not stop the taking.
INSTANTIATE_TEST_SUITE_P(Wallet, BundlesIntoWallet,
                         ::testing::Values(HoldCase{"Working", false, false, 0}, HoldCase{"WalletHeld", true, false, 0},
                                           HoldCase{"CarrierHeld", false, true, 5},
                                           HoldCase{"BothHeldAsInACameraShow", true, true, 5}),
                         [](const auto& p) { return std::string(p.param.name); });
