/*
 * Tests the price arithmetic of DynamicCost and the events, saving and loading that BuyZone builds
 * on it. A restart is imitated by saving one zone and loading another built with the same id, so
 * that only the store links the two. Zones are never handed a store: they use the current one,
 * which is the fixture's memory store or, in the last test, a SQLite store on disk.
 */
#include "model/BuyZone.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/MemoryStore.h"
#include "model/DynamicCost.h"
#include "platform/base/Errors.h"
#include "platform/base/SavedJson.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/TempFolder.h"
#include "support/CaseNames.h"

using Velmor::IdleGame::Model::BuyZone;
using Velmor::IdleGame::Model::DynamicCost;

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Records the zone's events in the order they come.
struct ZoneLog {
    // Attach the log before the calls under test, since it sees only later events. Its handlers
    // capture this, so it must not be copied or moved while the zone is in use.
    explicit ZoneLog(BuyZone& zone) {
        zone.CostUpdated.Add(this, [this] { events.push_back("CostUpdated"); });
        zone.Unlocked.Add(this, [this](bool onLoad) { events.push_back(onLoad ? "Unlocked(true)" : "Unlocked(false)"); });
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(DynamicCostTest, ANonPositiveTotalIsRejectedNamingTotalCost) {
    // Zero is the nearest rejected value and the minimum is the farthest; the error must name the
    // constructor's parameter each time.
    for (std::int32_t total : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        try {
            DynamicCost cost(total);
            ADD_FAILURE() << total;
        } catch (const platform::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "totalCost");
        }
    }
    EXPECT_THROW(BuyZone(0, "zone"), platform::ArgumentOutOfRangeError);
}

struct SubtractCase {
    std::int32_t total, value, expected;
};

class DynamicCostSubtract : public ::testing::TestWithParam<SubtractCase> {};

TEST_P(DynamicCostSubtract, LowersThePriceNeverBelowZero) {
    DynamicCost cost(GetParam().total);
    cost.Subtract(GetParam().value);
    EXPECT_EQ(cost.CurrentCost(), GetParam().expected);
    EXPECT_EQ(cost.TotalCost(), GetParam().total);
}

// A value above the price stops at zero: 20 - 30 gives 0. A negative value raises the price, even
// past the total: 40 - (-10) gives 50. Subtracting the smallest int32 from the largest would give
// 4294967295, so the result must stop at the largest int32 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, DynamicCostSubtract,
                         ::testing::Values(SubtractCase{100, 60, 40}, SubtractCase{20, 30, 0}, SubtractCase{20, 20, 0},
                                           SubtractCase{40, 0, 40}, SubtractCase{40, -10, 50},
                                           SubtractCase{kMax, std::numeric_limits<std::int32_t>::min(), kMax},
                                           SubtractCase{5, kMax, 0}),
                         [](const auto& p) {
                             // Both numbers go into the name because the totals 20 and 40 each
                             // occur twice, and GoogleTest needs unique names.
                             return "Subtract" + testsupport::CaseName(p.param.value) + "From" +
                                    testsupport::CaseName(p.param.total);
                         });

class BuyZoneTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so nothing stored by one test is seen by the
    // next.
    MemoryStore store_;
};

TEST_F(BuyZoneTest, PayingOffRaisesCostUpdatedThenUnlockedOnEveryCallThatLeavesZero) {
    BuyZone zone(100, "zone-a");
    ZoneLog log(zone);
    zone.ReduceCost(80);
    EXPECT_EQ(log.events, Events{"CostUpdated"});
    zone.ReduceCost(30);  // 20 left
    EXPECT_EQ(zone.CurrentCost(), 0);
    EXPECT_EQ(log.events, (Events{"CostUpdated", "CostUpdated", "Unlocked(false)"}));
    // Nothing is left to pay, yet both events come again. A listener that must act once per zone
    // has to guard against repeats itself.
    zone.ReduceCost(5);
    EXPECT_EQ(log.events, (Events{"CostUpdated", "CostUpdated", "Unlocked(false)", "CostUpdated", "Unlocked(false)"}));
    EXPECT_EQ(zone.TotalCost(), 100);
}

TEST_F(BuyZoneTest, APartlyPaidZoneIsStoredExactlyAndRestoredAfterARestart) {
    {
        BuyZone zone(100, "zone-a");
        zone.ReduceCost(60);
        zone.Save();
    }
    // The stored text holds the remaining cost but not the total, which the constructor supplies
    // again on load. Renaming either key would make existing saves read as missing values.
    EXPECT_EQ(store_.GetString("zone-a"), R"({"_dynamicCost":{"_currentCost":40}})");
    BuyZone restarted(100, "zone-a");
    ZoneLog log(restarted);
    restarted.Load();
    EXPECT_EQ(restarted.CurrentCost(), 40);
    EXPECT_EQ(restarted.TotalCost(), 100);
    EXPECT_TRUE(log.events.empty());  // the component redraws by itself after loading
}

TEST_F(BuyZoneTest, ZonesWithOtherGuidsAreNotAffected) {
    BuyZone a(100, "zone-a"), b(50, "zone-b");
    a.ReduceCost(100);
    a.Save();
    // Zone b has no entry of its own, so Load keeps its full price and writes nothing to the
    // store.
    b.Load();
    EXPECT_EQ(b.CurrentCost(), 50);
    EXPECT_FALSE(store_.HasKey("zone-b"));
}

struct StoredZone {
    const char* name;
    const char* text;
    std::int32_t expected;  // CurrentCost after Load of a zone of price 100
    Events events;
    bool fails = false;  // SavedJsonError; the zone keeps its state (price 100, nothing paid)
};

// Uses WithParamInterface because BuyZoneTest already derives from the GoogleTest base class,
// which TestWithParam would bring in a second time.
class BuyZoneLoad : public BuyZoneTest, public ::testing::WithParamInterface<StoredZone> {};

TEST_P(BuyZoneLoad, TakesTheStoredRemainderAndUnlocksAZoneAlreadyPaid) {
    // Written straight to the store, bypassing Save, so that texts Save would not produce can be
    // tried as well.
    store_.SetString("zone", GetParam().text);
    BuyZone zone(100, "zone");
    ZoneLog log(zone);
    if (GetParam().fails) {
        // The checks below run after the error too, and prove that a failed load leaves the price
        // untouched and raises no event.
        EXPECT_THROW(zone.Load(), platform::SavedJsonError);
    } else {
        zone.Load();
    }
    EXPECT_EQ(zone.CurrentCost(), GetParam().expected);
    EXPECT_EQ(zone.TotalCost(), 100);
    EXPECT_EQ(log.events, GetParam().events);
}

// Stored values are brought into the range 0 to the price: 150 becomes 100 and -5 becomes 0. A
// missing field reads as 0, which means paid, so even "{}" unlocks the zone. That differs from
// having no entry at all, where the full price stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, BuyZoneLoad,
    ::testing::Values(StoredZone{"PartlyPaid", R"({"_dynamicCost":{"_currentCost":40}})", 40, {}},
                      StoredZone{"Paid", R"({"_dynamicCost":{"_currentCost":0}})", 0, {"Unlocked(true)"}},
                      StoredZone{"MissingCurrentCostReadsAsZero", R"({"_dynamicCost":{}})", 0, {"Unlocked(true)"}},
                      StoredZone{"MissingCostReadsAsZero", "{}", 0, {"Unlocked(true)"}},
                      StoredZone{"TotalInTextIsIgnored", R"({"_dynamicCost":{"_totalCost":5,"_currentCost":70}})",
                                 70, {}},
                      StoredZone{"MoreThanThePriceIsThePrice", R"({"_dynamicCost":{"_currentCost":150}})", 100, {}},
                      StoredZone{"NegativeIsPaid", R"({"_dynamicCost":{"_currentCost":-5}})", 0, {"Unlocked(true)"}},
                      StoredZone{"NotJson", "{\"_dynamicCost\":", 100, {}, true},
                      StoredZone{"WrongKind", R"({"_dynamicCost":40})", 100, {}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The whole road: save through the SQLite store, commit, reopen, load.
TEST(BuyZoneOnDisk, ProgressSurvivesClosingAndReopeningTheStore) {
    testsupport::TempFolder dir("armybase-store");
    platform::InstallSavedJsonCodec();
    // The current store is shared by the whole process, so the earlier one is remembered and put
    // back at the end.
    platform::ISettingsStore* previous = platform::ISettingsStore::Current();
    {
        platform::SqliteSettingsStore store(dir.Path());
        platform::ISettingsStore::SetCurrent(&store);
        BuyZone zone(100, "zone-a");
        zone.ReduceCost(60);
        zone.Save();
        // Committed before the store closes, so that the progress is there for the next store to
        // read.
        store.Commit();
    }
    {
        // A new store object on the same folder: the 40 read below can only have come from disk.
        platform::SqliteSettingsStore store(dir.Path());
        platform::ISettingsStore::SetCurrent(&store);
        BuyZone zone(100, "zone-a");
        zone.Load();
        EXPECT_EQ(zone.CurrentCost(), 40);
        // Done while this store still exists, so that later tests are not left with a pointer to a
        // destroyed one.
        platform::ISettingsStore::SetCurrent(previous);
    }
}

}  // namespace
