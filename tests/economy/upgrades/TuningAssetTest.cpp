// The upgrade tuning asset: the records its getters hand out, and the price
// lists it refuses when it is read.
#include <string>

#include <gtest/gtest.h>

#include "UpgradeLevel.h"
#include "economy/BarcakDataBase.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"

using namespace upgrades_testing;

namespace {

class TuningAssetTest : public testing::Test {
protected:
    TestFolders dirs{"tuning"};
    TuningAssetTest() {
        RegisterEconomyComponents();
        std::filesystem::create_directories(dirs.assets / "settings");
    }
    const BarcakDataBase& Load(const std::string& text) {
        dirs.WriteAsset("settings/BarcakDataBase.json", text);
        cache = std::make_unique<platform::AssetCache>(dirs.assets);
        return cache->Load<BarcakDataBase>("settings/BarcakDataBase.json");
    }
    std::unique_ptr<platform::AssetCache> cache;
};

TEST_F(TuningAssetTest, GettersHandOutNewRecordsAtLevelOneByTroopsType) {
    const BarcakDataBase& db = Load(kDataBase);
    // The asset's grenadier record sits at level 2; the copy starts at 1.
    const std::optional<UpgradableData> grenadier = db.GetNewCapacityData(TroopsType::Grenadier);
    ASSERT_TRUE(grenadier);
    EXPECT_EQ(*grenadier, UpgradableData(1.0f, 2, {300, 0}, 5, 1.0f));
    EXPECT_EQ(db.GetNewCapacityData(TroopsType::Infantry)->Value(), 3.0f);
    EXPECT_EQ(db.GetNewCapacityData(TroopsType::HeavyInfantry)->Value(), 2.0f);
    EXPECT_FALSE(db.GetNewCapacityData(TroopsType::Prereload));
    EXPECT_FALSE(db.GetNewCapacityData(TroopsType::Reload));
    EXPECT_EQ(db.GetNewSpeedData(), UpgradableData(5.0f, 4, {150, 300, 500, 0}, 0, -1.0f));
    // Both player records come from the plain numbers and the one price list.
    EXPECT_EQ(db.GetNewPlayerSpeedData(), UpgradableData(4.0f, 3, {50, 80, 130, 0}, 7, 1.0f));
    EXPECT_EQ(db.GetNewPlayerCapacityData(), UpgradableData(5.0f, 4, {50, 80, 130, 0}, 7, 2.0f));
    // Every copy is new: upgrading one leaves the next one at level 1.
    UpgradableData first = db.GetNewSpeedData();
    first.Upgrade();
    EXPECT_EQ(db.GetNewSpeedData().Level(), 1);
}

TEST_F(TuningAssetTest, TheProjectsAssetReads) {
    RegisterEconomyComponents();
    platform::AssetCache project(std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets");
    const BarcakDataBase& db = project.Load<BarcakDataBase>(BarcakDataBase::AssetPath);
    EXPECT_TRUE(db.GetNewCapacityData(TroopsType::Infantry));
    EXPECT_GE(db.GetNewSpeedData().MaxLevel(), 2);
}

struct BrokenAsset {
    const char* name;
    const char* from;   // text of the good asset ...
    const char* to;     // ... replaced by this
    const char* field;  // named in the error
};
void PrintTo(const BrokenAsset& c, std::ostream* os) { *os << c.name; }

class TuningAssetRefuses : public TuningAssetTest, public testing::WithParamInterface<BrokenAsset> {};

TEST_P(TuningAssetRefuses, APriceListWithoutAnEntryForEveryLevelNamingAssetAndField) {
    const BrokenAsset c = GetParam();
    const std::string text = Replace(kDataBase, {{c.from, c.to}});
    ASSERT_NE(text, kDataBase) << "the case changes nothing";
    try {
        Load(text);
        FAIL() << "no error";
    } catch (const platform::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("settings/BarcakDataBase.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TuningAssetRefuses,
    testing::Values(
        BrokenAsset{"BarrackSpeedShort", R"("_cost": [150, 300, 500, 0])", R"("_cost": [150, 300, 500])", "_barackSpeed"},
        BrokenAsset{"InfantryShort", R"("_cost": [100, 200, 0])", R"("_cost": [100, 200])", "_barackMachineGun"},
        BrokenAsset{"NegativePrice", R"("_cost": [120, 240, 0])", R"("_cost": [120, -240, 0])", "_barackSniper"},
        BrokenAsset{"MaxLevelZero", R"("_deltaValue": 1, "_maxLevel": 2})", R"("_deltaValue": 1, "_maxLevel": 0})",
                    "_barackGranade"},
        // One list serves both player stats: it must cover the longer one.
        BrokenAsset{"PlayerListShorterThanCapacityLevels", R"("_maxPlayerCapacityLevel": 4)",
                    R"("_maxPlayerCapacityLevel": 5)", "_startPlayerCost"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
