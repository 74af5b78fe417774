/*
 * Checks an upgrade record both as an object and as stored JSON text. The object tests build a
 * record from its tuning values, step it with Upgrade() and look at its level, value and prices.
 * The storage tests write records out, read them back over a default or an existing record, and
 * compare the result as a whole and as exact text. They rely on the JSON codec that the shared
 * fixture installs before each test.
 */
#include "economy/UpgradableData.h"

#include <gtest/gtest.h>

#include "platform/base/SavedJson.h"
#include "platform/store/InstallStore.h"

namespace {

using Prices = std::vector<std::int32_t>;

// The stored form of a record built with value 3, delta 0.5 and maximum level 4 after one upgrade:
// 3 + 0.5 = 3.5 at level 2. The price list is the same at every level. Tests compare this text
// character by character, so key order and number format count.
constexpr const char* kStored =
    R"({"_value":3.5,"_level":2,"_cost":[100,250,600,0],"_deltaCost":0,"_deltaValue":0.5,"_maxLevel":4})";

// Works on a copy, so the caller's record stays as it was. It does not ask CanUpgrade() first,
// which lets a case push past the maximum level.
UpgradableData Upgraded(UpgradableData d, int times) {
    for (int i = 0; i < times; ++i) d.Upgrade();
    return d;
}

class UpgradableDataTest : public ::testing::Test {
protected:
    void SetUp() override { platform::InstallSavedJsonCodec(); }
};

TEST_F(UpgradableDataTest, ANewRecordStartsAtLevelOneWithItsPriceList) {
    // The numeric arguments all differ, so two swapped in the constructor would show up in the
    // getters.
    const UpgradableData d(3.0f, 4, {100, 250, 600, 0}, 7, 0.5f);
    EXPECT_EQ(d.Level(), 1);
    EXPECT_EQ(d.Value(), 3.0f);
    EXPECT_EQ(d.Cost(), (Prices{100, 250, 600, 0}));
    EXPECT_EQ(d.DeltaCost(), 7);
    EXPECT_EQ(d.DeltaValue(), 0.5f);
    EXPECT_EQ(d.MaxLevel(), 4);
    EXPECT_TRUE(d.CanUpgrade());
}

struct UpgradeCase {
    const char* name;
    float value, delta;
    std::int32_t maxLevel;
    int upgrades;
    std::int32_t level;  // expected afterwards
    // Smaller than upgrades when the maximum level cuts them off: 6 upgrades from level 1 of 4 add
    // the delta 3 times and end at level 4.
    int steps;           // how many of the upgrades added the delta
};

class Upgrading : public UpgradableDataTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(Upgrading, AddsTheDeltaPerLevelUpToTheMaximumLevel) {
    const UpgradeCase& c = GetParam();
    // The parentheses matter: Prices(4, 10) is four prices of 10, while braces would give the two
    // prices 4 and 10.
    const UpgradableData d = Upgraded(UpgradableData(c.value, c.maxLevel, Prices(c.maxLevel, 10), 0, c.delta), c.upgrades);
    float expected = c.value;  // repeated single-precision addition, as the game does it
    for (int i = 0; i < c.steps; ++i) expected += c.delta;
    EXPECT_EQ(d.Level(), c.level);
    // An exact comparison, so the expected value has to round at the same points as the record.
    // For ten steps of 0.1f, one multiplication could end on a different float.
    EXPECT_EQ(d.Value(), expected);
    EXPECT_EQ(d.CanUpgrade(), c.level < c.maxLevel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Upgrading,
    ::testing::Values(UpgradeCase{"OneStep", 3.0f, 0.5f, 4, 1, 2, 1},
                      UpgradeCase{"NegativeDeltaLowersTheValue", 5.0f, -0.5f, 4, 1, 2, 1},
                      UpgradeCase{"ToTheTop", 3.0f, 0.5f, 4, 3, 4, 3},
                      UpgradeCase{"PastTheTopChangesNothing", 3.0f, 0.5f, 4, 6, 4, 3},
                      UpgradeCase{"SingleLevelNeverUpgrades", 2.0f, 1.0f, 1, 2, 1, 0},
                      UpgradeCase{"TenthsAddUpInFloat", 1.0f, 0.1f, 11, 10, 11, 10}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpgradableDataTest, NegativeDeltaOfHalfFromFiveGivesFourAndAHalf) {
    EXPECT_EQ(Upgraded(UpgradableData(5.0f, 4, {1, 2, 3, 4}, 0, -0.5f), 1).Value(), 4.5f);
}

TEST_F(UpgradableDataTest, ThePriceOfEachUpgradeIsTheEntryOfTheCurrentLevel) {
    UpgradableData d(3.0f, 4, {100, 250, 600, 0}, 0, 0.5f);
    Prices charged;
    // Runs at levels 1, 2 and 3, reading entries 0, 1 and 2, and stops at level 4. The list still
    // needs an entry for the top level, because the lookup after the loop reads index 3 and at()
    // throws past the end.
    while (d.CanUpgrade()) {
        charged.push_back(d.Cost().at(static_cast<std::size_t>(d.Level() - 1)));
        d.Upgrade();
    }
    EXPECT_EQ(charged, (Prices{100, 250, 600}));
    EXPECT_EQ(d.Cost().at(static_cast<std::size_t>(d.Level() - 1)), 0);  // shown at the top, never charged
}

TEST_F(UpgradableDataTest, IsStoredWithExactlyItsSixKeysInOrder) {
    UpgradableData d = Upgraded(UpgradableData(3.0f, 4, {100, 250, 600, 0}, 0, 0.5f), 1);
    EXPECT_EQ(platform::ToSavedJson(d), kStored);
}

struct OtherWriter {
    const char* name;
    const char* text;
};

class ReadingStoredRecords : public UpgradableDataTest, public ::testing::WithParamInterface<OtherWriter> {};

TEST_P(ReadingStoredRecords, GivesTheSameRecordWhoeverWroteIt) {
    const UpgradableData expected = Upgraded(UpgradableData(3.0f, 4, {100, 250, 600, 0}, 0, 0.5f), 1);
    UpgradableData read;
    // Reads into a default record, so the level, value and prices compared below must come from
    // the text.
    platform::FromSavedJson(GetParam().text, read);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.Value(), 3.5f);
    EXPECT_EQ(read.Level(), 2);
    // Saving again gives our own form: spellings such as 3.50 or 35e-1 and the extra _note key are
    // not carried over.
    EXPECT_EQ(platform::ToSavedJson(read), kStored);
}

// Integer fields must also accept 2.0 and 1e2, keys may come in another order, and unknown keys
// are ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingStoredRecords,
    ::testing::Values(
        OtherWriter{"Ours", kStored},
        OtherWriter{"FloatsWithTrailingZero",
                    R"({"_value":3.50,"_level":2.0,"_cost":[100.0,250,600,0],"_deltaCost":0.0,"_deltaValue":0.5,"_maxLevel":4.0})"},
        OtherWriter{"Exponents", R"({"_value":35e-1,"_level":2,"_cost":[1e2,2.5e2,6e2,0],"_deltaCost":0,"_deltaValue":5E-1,"_maxLevel":4})"},
        OtherWriter{"OtherOrderSpacesAndExtraKeys",
                    "{ \"_maxLevel\" : 4,\n \"_deltaValue\": 0.5, \"_cost\": [100, 250, 600, 0],\n"
                    "  \"_level\": 2, \"_value\": 3.5, \"_deltaCost\": 0, \"_note\": \"v2\" }"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UpgradableDataTest, IntegralFloatsFromAnotherWriterReadTheSame) {
    UpgradableData ours, theirs;
    platform::FromSavedJson(R"({"_value":5,"_level":2,"_cost":[100,250,600,0],"_deltaCost":0,"_deltaValue":0.5,"_maxLevel":4})", ours);
    platform::FromSavedJson(R"({"_value":5.0,"_level":2,"_cost":[100,250,600,0],"_deltaCost":0,"_deltaValue":0.5,"_maxLevel":4})", theirs);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(theirs.Value(), 5.0f);
    // A whole float is written without a decimal point, so 5.0 goes back out as 5.
    EXPECT_EQ(platform::ToSavedJson(theirs), R"({"_value":5,"_level":2,"_cost":[100,250,600,0],"_deltaCost":0,"_deltaValue":0.5,"_maxLevel":4})");
}

TEST_F(UpgradableDataTest, ASavedRecordKeepsItsOwnPricesWhenTheTuningChanged) {
    UpgradableData saved = Upgraded(UpgradableData(2.0f, 5, {10, 20, 30, 40, 0}, 0, 1.0f), 2);
    const std::string text = platform::ToSavedJson(saved);

    UpgradableData loaded(2.0f, 3, {99, 199, 0}, 5, 2.0f);  // the retuned asset's record
    // The stored text replaces every field of the retuned record, including its shorter price
    // list. The saved record was upgraded twice, so 2 + 1 + 1 gives value 4 at level 3, and the
    // new delta of 2 plays no part.
    platform::FromSavedJson(text, loaded);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.Level(), 3);
    EXPECT_EQ(loaded.Cost(), (Prices{10, 20, 30, 40, 0}));
    EXPECT_EQ(loaded.MaxLevel(), 5);
    EXPECT_EQ(loaded.Value(), 4.0f);
}

// Reading is all or nothing. The fourth text has a valid value of 9 and five good prices before
// the bad one, yet the record must not keep any of them. A number in quotes is an error and is not
// converted.
TEST_F(UpgradableDataTest, BrokenStoredTextLeavesTheRecordAsItWas) {
    const UpgradableData original = Upgraded(UpgradableData(3.0f, 4, {100, 250, 600, 0}, 0, 0.5f), 1);
    for (const char* text : {"", "{\"_value\":", "[]", R"({"_value":9,"_cost":[1,2,3,4,5,"six"]})",
                             R"({"_level":"2"})", R"({"_cost":100})"}) {
        UpgradableData d = original;
        EXPECT_THROW(platform::FromSavedJson(text, d), platform::SavedJsonError) << text;
        EXPECT_EQ(d, original) << text;
    }
}

}  // namespace
