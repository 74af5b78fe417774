/*
 * Checks the table of 32 layer names, both built in memory and read from JSON. The plain tests
 * construct StackableLayers directly and change it with SetLayerName. The fixture tests go through
 * Load, which writes layers.json into the test's folder and reads it back through an AssetCache.
 * SetUp has to register the type and create that folder before Load can work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "stacks/Register.h"
#include "stacks/StackableLayers.h"

using Velmor::IdleGame::StackableLayers;

namespace {

// An assets folder of its own per test, with StackableLayers registered.
class StackableLayersFile : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStacksComponents();
        // The running test's name is part of the path, so tests of this fixture run in parallel
        // processes do not overwrite each other's layers.json.
        root_ = std::filesystem::temp_directory_path() /
                ("stackable_layers_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    const StackableLayers& Load(const std::string& layersJson) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the cache below reads it. The list is pasted in as raw JSON, so a test
        // can also pass a bad one.
        std::ofstream(root_ / "layers.json") << R"({"type":"StackableLayers","fields":{"_layers":)" << layersJson << "}}";
        cache_ = std::make_unique<platform::AssetCache>(root_);
        return cache_->Load<StackableLayers>("layers.json");
    }

private:
    std::filesystem::path root_;
    // Held by the fixture rather than local to Load, because Load returns a reference obtained
    // from it.
    std::unique_ptr<platform::AssetCache> cache_;
};

}  // namespace

TEST(StackableLayers, NewAssetHas32EntriesWithLayerZeroNamed) {
    const StackableLayers layers;
    ASSERT_EQ(layers.AllLayers().size(), 32u);
    EXPECT_EQ(layers.LayerToName(0), "Default Stackable");
    EXPECT_EQ(layers.NameToLayer("Default Stackable"), 0);
    EXPECT_EQ(layers.Layers(), std::vector<std::string>{"Default Stackable"});
}

TEST(StackableLayers, LayersSkipsEmptyNamesSoPositionsAreNotLayerNumbers) {
    StackableLayers layers;
    layers.SetLayerName(5, "Ammo");
    // Ammo is element 1 of this list but layer 5, so an index into Layers() must not be used as a
    // layer number.
    EXPECT_EQ(layers.Layers(), (std::vector<std::string>{"Default Stackable", "Ammo"}));
    EXPECT_EQ(layers.NameToLayer("Ammo"), 5);
}

TEST(StackableLayers, NameToLayerIsExactCaseSensitiveAndTakesTheLowestIndex) {
    StackableLayers layers;
    layers.SetLayerName(3, "Money");
    layers.SetLayerName(9, "Money");
    EXPECT_EQ(layers.NameToLayer("Money"), 3);
    EXPECT_EQ(layers.NameToLayer("money"), -1);
    EXPECT_EQ(layers.NameToLayer("Money "), -1);
    EXPECT_EQ(layers.NameToLayer("Sandbags"), -1);
}

TEST(StackableLayers, LayerOutsideZeroToThirtyOneIsOutOfRange) {
    const StackableLayers layers;
    for (int bad : {-1, 32, 1000}) EXPECT_THROW(layers.LayerToName(bad), platform::IndexOutOfRangeError) << bad;
    EXPECT_NO_THROW(layers.LayerToName(31));
}

TEST_F(StackableLayersFile, ReadsNamesAndKeepsLayerZeroAsDefault) {
    const StackableLayers& layers = Load(R"(["Renamed", "Money", "", "Ammo"])");
    EXPECT_EQ(layers.LayerToName(0), "Default Stackable") << "layer 0 is always the default";
    EXPECT_EQ(layers.NameToLayer("Ammo"), 3);
    // The file's entry 0 is replaced by the default name, so its text cannot be found under any
    // index.
    EXPECT_EQ(layers.NameToLayer("Renamed"), -1);
    EXPECT_EQ(layers.AllLayers().size(), 32u) << "a short list is padded with empty names";
    EXPECT_EQ(layers.Layers(), (std::vector<std::string>{"Default Stackable", "Money", "Ammo"}));
}

TEST_F(StackableLayersFile, MoreThanThirtyTwoNamesIsADataErrorNamingFileAndField) {
    std::string names = "[";
    // The first name gets no leading comma, giving ["L0","L1",...,"L32"]: 33 names, one more than
    // the table holds.
    for (int i = 0; i < 33; ++i) names += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    names += "]";
    try {
        Load(names);
        FAIL() << "expected a DataError";
    } catch (const platform::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("layers.json"), std::string::npos) << what;
        EXPECT_NE(what.find("_layers"), std::string::npos) << what;
    }
}

TEST_F(StackableLayersFile, NameOfTheWrongTypeIsADataError) {
    EXPECT_THROW(Load(R"(["", 7])"), platform::DataError);
}
