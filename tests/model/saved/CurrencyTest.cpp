/*
 * Tests how a currency balance changes, when it announces a change, and how it is saved and
 * loaded. The fixture gives each test a new store, an empty wallet and a counter of Changed
 * events; the tables then run one Add, Spend or Load per case. The wallet finds its store through
 * the process-wide current store, which the last test removes to see the resulting errors.
 */
#include "model/Currency.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/MemoryStore.h"
#include "model/SoftCurrency.h"
#include "platform/base/Errors.h"
#include "platform/base/SavedJson.h"

using Velmor::IdleGame::Model::Currency;
using Velmor::IdleGame::Model::SoftCurrency;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class CurrencyTest : public ::testing::Test {
protected:
    // Registered before the test body runs, so amounts added as preparation are counted too and
    // may need a reset.
    void SetUp() override { wallet_.Changed.Add(this, [this] { ++changed_; }); }

    MemoryStore store_;
    SoftCurrency wallet_;
    int changed_ = 0;
};

enum class Op { Add, Spend };

struct MoneyCase {
    const char* name;
    std::int32_t start;
    Op op;
    std::int32_t amount;
    std::int32_t expected;  // balance afterwards
    bool rejected;          // ArgumentOutOfRangeError "value", no Changed
};

class CurrencyChange : public CurrencyTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(CurrencyChange, ChangesTheBalanceOrRejectsTheAmount) {
    const MoneyCase& c = GetParam();
    // A start of 0 is skipped because Add rejects 0 and would throw here, outside the part under
    // test.
    if (c.start > 0) wallet_.Add(c.start);
    // Forgets the event raised by the starting amount, so that the checks below count only the
    // tested call.
    changed_ = 0;
    // Held in a lambda so that the rejecting and the accepting branch run exactly the same call.
    auto run = [&] { c.op == Op::Add ? wallet_.Add(c.amount) : wallet_.Spend(c.amount); };
    if (c.rejected) {
        try {
            run();
            // Records the failure without leaving the test, so the event count and balance are
            // still checked.
            ADD_FAILURE() << "no error";
        } catch (const platform::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "value");
        }
        EXPECT_EQ(changed_, 0);
    } else {
        run();
        EXPECT_EQ(changed_, 1);
    }
    EXPECT_EQ(wallet_.Value(), c.expected);
}

// Spending 50 of 30 leaves 0 and still counts as one change. Adding 5 to the largest int32 minus 1
// would overflow, so the balance stops at the largest value, again with one event. Rejected
// amounts keep the 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyChange,
    ::testing::Values(MoneyCase{"AddToEmpty", 0, Op::Add, 250, 250, false},
                      MoneyCase{"SpendPart", 30, Op::Spend, 10, 20, false},
                      MoneyCase{"SpendAll", 30, Op::Spend, 30, 0, false},
                      MoneyCase{"SpendMoreThanHeldLeavesZero", 30, Op::Spend, 50, 0, false},
                      MoneyCase{"AddZero", 30, Op::Add, 0, 30, true},
                      MoneyCase{"AddNegative", 30, Op::Add, -1, 30, true},
                      MoneyCase{"SpendZero", 30, Op::Spend, 0, 30, true},
                      MoneyCase{"SpendNegative", 30, Op::Spend, -5, 30, true},
                      MoneyCase{"AddPastTheLargestBalanceStopsThere", kMax - 1, Op::Add, 5, kMax, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CurrencyTest, SoftCurrencyIsStoredUnderItsSaveKey) {
    // Saved balances are found by this text, so a changed key would make existing ones look like a
    // new install.
    EXPECT_STREQ(SoftCurrency::SaveKey, "SoftCurrency");
    EXPECT_EQ(wallet_.Guid(), "SoftCurrency");
}

TEST_F(CurrencyTest, AFreshInstallLoadsNothingAndKeepsZero) {
    wallet_.Load();
    EXPECT_EQ(wallet_.Value(), 0);
    EXPECT_EQ(changed_, 0);
    // Loading must not create an entry as a side effect.
    EXPECT_EQ(store_.Count(), 0u);
}

TEST_F(CurrencyTest, SavesExactlyTheStoredFormAndLoadsItWithoutRaisingChanged) {
    wallet_.Add(250);
    wallet_.Save();
    EXPECT_EQ(store_.GetString("SoftCurrency"), R"({"_value":250})");

    // A second wallet stands for the restarted game; only the store connects it with the first.
    SoftCurrency restarted;
    int restartedChanged = 0;
    restarted.Changed.Add(this, [&] { ++restartedChanged; });
    restarted.Load();
    EXPECT_EQ(restarted.Value(), 250);
    EXPECT_EQ(restartedChanged, 0);
}

struct StoredBalance {
    const char* name;
    const char* text;
    std::int32_t expected;
    bool fails;  // SavedJsonError; the balance stays as it was (40)
};

class CurrencyLoad : public CurrencyTest, public ::testing::WithParamInterface<StoredBalance> {};

TEST_P(CurrencyLoad, ReadsTheStoredBalance) {
    // A balance other than zero tells the outcomes apart: a failed load keeps 40, while a missing
    // or negative value reads as 0.
    wallet_.Add(40);
    store_.SetString("SoftCurrency", GetParam().text);
    if (GetParam().fails) {
        EXPECT_THROW(wallet_.Load(), platform::SavedJsonError);
    } else {
        wallet_.Load();
    }
    EXPECT_EQ(wallet_.Value(), GetParam().expected);
}

// Numbers are adapted where possible: 12.9 becomes 12 and -5 becomes 0. A number in quotes is an
// error and is not converted. 1e12 lies beyond int32 and is an error too, unlike Add, which stops
// at the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyLoad,
    ::testing::Values(StoredBalance{"Plain", R"({"_value":250})", 250, false},
                      StoredBalance{"MissingValueReadsAsZero", "{}", 0, false},
                      StoredBalance{"UnknownKeysIgnored", R"({"_guid":"x","_value":7,"later":[1]})", 7, false},
                      StoredBalance{"FractionTruncates", R"({"_value":12.9})", 12, false},
                      StoredBalance{"NegativeReadsAsZero", R"({"_value":-5})", 0, false},
                      StoredBalance{"NotJson", "garbage", 40, true},
                      StoredBalance{"Empty", "", 40, true},
                      StoredBalance{"StringBalance", R"({"_value":"250"})", 40, true},
                      StoredBalance{"TooLarge", R"({"_value":1e12})", 40, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SavedObjectWithoutStore, SaveAndLoadSayWhatIsMissing) {
    platform::ISettingsStore* previous = platform::ISettingsStore::Current();
    // Without the fixture no store is set up for this test, and clearing the current one makes
    // sure that none is left from elsewhere.
    platform::ISettingsStore::SetCurrent(nullptr);
    Currency c("k");
    EXPECT_THROW(c.Save(), platform::InvalidOperationError);
    EXPECT_THROW(c.Load(), platform::InvalidOperationError);
    // Reached even when a check above fails, because EXPECT_THROW does not end the test; later
    // tests get their store back.
    platform::ISettingsStore::SetCurrent(previous);
}

}  // namespace
