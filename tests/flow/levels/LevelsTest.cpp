// Start-up and the level sequence: which level opens, what is stored, and the
// two debug controls that reload or wipe progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "flow/Boot.h"
#include "flow/LevelLoader.h"
#include "flow/LevelSwap.h"
#include "flow/Levels.h"
#include "flow/Register.h"
#include "platform/base/Errors.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/World.h"
#include "platform/ui/Register.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"
#include "support/CaseNames.h"

namespace {

// Step length in seconds for World::Step, so the three steps in Boot() cover 0.05 s of game time.
constexpr float kFrame = 1.0f / 60.0f;
// Spelled out here rather than taken from the flow code, so a level stored or read under another
// key fails these tests.
constexpr const char* kKey = "LastLoadedLevelNameKey";

// Settings held in memory, so no test touches saved progress on disk. Strings and integers share
// one key space: setting a key as one type replaces a value of the other.
class MemoryStore final : public platform::ISettingsStore {
public:
    // True for a value of either type, which tells a key of the wrong type from an absent one.
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    std::string GetString(const std::string& key, const std::string& fallback) const override {
        auto it = values_.find(key);
        return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                      : fallback;
    }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    // Text is not parsed: a "3" stored as a string gives the fallback, not 3.
    int GetInt(const std::string& key, int fallback) const override {
        auto it = values_.find(key);
        return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
    }
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<int, std::string>> values_;
};

// ---- Levels ---------------------------------------------------------------

struct NextCase {
    const char* current;
    const char* next;  // null: not a level
};

class FindNextLevelTest : public ::testing::TestWithParam<NextCase> {};

// A null `next` selects the branch that expects an exception, so "Level_5" must give "Level_1"
// while "Boot" must throw.
TEST_P(FindNextLevelTest, FollowsTheFixedOrderAndWraps) {
    const NextCase c = GetParam();
    if (c.next) EXPECT_EQ(Levels().FindNextLevel(c.current), c.next);
    else EXPECT_THROW(Levels().FindNextLevel(c.current), platform::InvalidOperationError);
}

// The near misses, a lower-case first letter and a trailing space, hold the lookup to an exact
// match. CaseName makes the test names, since GoogleTest does not accept spaces or empty text in
// them.
INSTANTIATE_TEST_SUITE_P(Names, FindNextLevelTest,
                         ::testing::Values(NextCase{"Level_1", "Level_2"}, NextCase{"Level_2", "Level_3"},
                                           NextCase{"Level_4", "Level_5"}, NextCase{"Level_5", "Level_1"},
                                           NextCase{"level_1", nullptr}, NextCase{"Level_1 ", nullptr},
                                           NextCase{"Boot", nullptr}, NextCase{"", nullptr}),
                         [](const auto& p) { return testsupport::CaseName(p.param.current); });

TEST(LevelsTest, FirstLevelIsLevelOne) { EXPECT_EQ(Levels().FirstLevel(), "Level_1"); }

// ---- Loading ----------------------------------------------------------------

/// The real start-up scene and scene list, with placeholder levels, so the
/// sequence is tested whatever the levels come to hold.
class LevelFlowTest : public ::testing::Test {
protected:
    // Component types are registered before any scene is loaded, and the store is made current
    // before Restart() builds the first world.
    void SetUp() override {
        RegisterFlowComponents();
        platform::RegisterUiComponents();  // the start-up scene's title screen
        std::filesystem::create_directories(root_ / "scenes");
        const std::filesystem::path real = std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets" / "scenes";
        // Copies of the game's own files, so a change to the scene list or the start-up scene is
        // tested here too.
        std::filesystem::copy_file(real / "scenes.json", root_ / "scenes" / "scenes.json");
        std::filesystem::copy_file(real / "Boot.json", root_ / "scenes" / "Boot.json");
        // Each placeholder holds one object named after its scene, such as "In Level_1", by which
        // a test can tell whose content was loaded. "Sandbox" is a scene that can be loaded but is
        // not in the level order.
        for (const char* name : {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Sandbox"})
            std::ofstream(root_ / "scenes" / (std::string(name) + ".json"))
                << R"({"objects": [{"name": "In )" << name << R"("}]})";
        platform::ISettingsStore::SetCurrent(&store_);
        Restart();
    }
    // The scene manager goes first because it was built on the world and the cache. The store is
    // withdrawn last, so anything that saves while the world is torn down still has a current
    // store.
    void TearDown() override {
        scenes_.reset();
        world_.reset();
        cache_.reset();
        platform::ISettingsStore::SetCurrent(nullptr);
    }

    /// A fresh run over the same store, as after quitting the application.
    void Restart() {
        // Same order as in TearDown: the old cache is replaced only once the world and the scene
        // manager are gone. `store_` is left alone, and that is what carries progress from one run
        // to the next.
        scenes_.reset();
        world_.reset();
        cache_ = std::make_unique<platform::AssetCache>(root_);
        world_ = std::make_unique<platform::World>();
        scenes_ = std::make_unique<platform::SceneManager>(*world_, *cache_);
    }
    /// Boots and runs a few frames; returns the scene that ends up active.
    std::string Boot() {
        // This load takes effect at once; the start-up scene moves on to a level during the steps
        // that follow.
        scenes_->LoadSceneNow("Boot");
        for (int i = 0; i < 3; ++i) world_->Step(kFrame);
        return scenes_->ActiveSceneName();
    }
    /// A control object in the active scene (levels do not carry these yet).
    template <class T>
    T* Control() {
        // The object belongs to the scene active now, so load the scene first, and don't use the
        // pointer after a step that changes scenes.
        return world_->CreateObject("Control")->AddComponent<T>();
    }
    // One step is enough for a requested scene change to take place.
    void Frame() { world_->Step(kFrame); }

    testsupport::TempFolder dir_{"armybase-levels"};
    // Initialised from `dir_`, which must therefore stay declared above it.
    const std::filesystem::path root_ = dir_.Path();
    MemoryStore store_;
    std::unique_ptr<platform::AssetCache> cache_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<platform::SceneManager> scenes_;
};

TEST_F(LevelFlowTest, FirstRunOpensLevelOneAndLeavesTheKeyAbsent) {
    EXPECT_EQ(Boot(), "Level_1");
    // Checks the content as well as the scene's name; the next line checks that the start-up scene
    // was replaced, not added to.
    EXPECT_NE(world_->FindObject("In Level_1"), nullptr);
    EXPECT_EQ(world_->FindObject("Boot"), nullptr);
    // Opening the first level by default stores nothing.
    EXPECT_FALSE(store_.HasKey(kKey));
}

TEST_F(LevelFlowTest, BootOpensTheStoredLevel) {
    // Not the first level, so falling back to the default cannot pass this test.
    store_.SetString(kKey, "Level_4");
    EXPECT_EQ(Boot(), "Level_4");
}

// A stored value that is no level must not leave the player in the empty
// start-up scene: the first level opens, the log names the value, and the
// stored value is left as it was.
struct StoredLevelCase {
    const char* name;
    const char* text;  ///< stored as a string; null: the integer 3
    // A fragment to look for in the log, not the whole line.
    const char* logged;
};
// GoogleTest finds this function by argument lookup and prints the case's name; a struct without a
// printer is shown as raw bytes.
void PrintTo(const StoredLevelCase& c, std::ostream* os) { *os << c.name; }

// LevelFlowTest is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class UnknownStoredLevel : public LevelFlowTest, public ::testing::WithParamInterface<StoredLevelCase> {};

TEST_P(UnknownStoredLevel, OpensLevelOneAndSaysWhatWasStored) {
    const StoredLevelCase& c = GetParam();
    if (c.text) store_.SetString(kKey, c.text);
    else store_.SetInt(kKey, 3);
    testsupport::LogLines log;
    EXPECT_EQ(Boot(), "Level_1");
    EXPECT_TRUE(log.Contains(c.logged)) << log.All();
    if (c.text) EXPECT_EQ(store_.GetString(kKey, "<none>"), c.text);
    else EXPECT_EQ(store_.GetInt(kKey, 0), 3);
}

// "Sandbox" has a scene file in the test folder, so these cases also show that a loadable scene is
// not enough: the name must be a level.
INSTANTIATE_TEST_SUITE_P(
    Stored, UnknownStoredLevel,
    ::testing::Values(StoredLevelCase{"NoSuchLevel", "Level_9", "stored level 'Level_9'"},
                      StoredLevelCase{"WrongCase", "level_3", "stored level 'level_3'"},
                      StoredLevelCase{"NotALevel", "Sandbox", "stored level 'Sandbox'"},
                      StoredLevelCase{"Empty", "", "stored level ''"},
                      StoredLevelCase{"Integer", nullptr, "is the integer 3, not a level name"}),
    [](const auto& p) { return std::string(p.param.name); });

struct AdvanceCase {
    const char* from;
    const char* to;
};

class LoadNextLevelTest : public LevelFlowTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(LoadNextLevelTest, StoresTheNextLevelLoadsItAndARestartOpensIt) {
    scenes_->LoadSceneNow(GetParam().from);
    Control<LevelLoader>()->LoadNextLevel();
    EXPECT_EQ(store_.GetString(kKey, ""), GetParam().to);  // stored before the load happens
    Frame();
    EXPECT_EQ(scenes_->ActiveSceneName(), GetParam().to);

    // Only the store survives this, so the level opened next has to come from the stored key.
    Restart();
    EXPECT_EQ(Boot(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadNextLevelTest,
                         ::testing::Values(AdvanceCase{"Level_1", "Level_2"}, AdvanceCase{"Level_3", "Level_4"},
                                           AdvanceCase{"Level_5", "Level_1"}),
                         [](const auto& p) { return testsupport::CaseName(p.param.from); });

// The exception must come before both the write and the scene request. The key is preset to
// "Level_2" so that an overwrite would show.
TEST_F(LevelFlowTest, LoadNextLevelOutsideTheLevelsStoresAndLoadsNothing) {
    store_.SetString(kKey, "Level_2");
    scenes_->LoadSceneNow("Sandbox");
    EXPECT_THROW(Control<LevelLoader>()->LoadNextLevel(), platform::InvalidOperationError);
    EXPECT_FALSE(world_->SceneChangePending());
    Frame();
    EXPECT_EQ(scenes_->ActiveSceneName(), "Sandbox");
    EXPECT_EQ(store_.GetString(kKey, ""), "Level_2");
}

// ---- LevelSwap --------------------------------------------------------------

struct SwapCase {
    const char* name;
    bool next;         // Next or Prev
    int from;          // build index of the active scene
    int to;            // build index loaded
    bool wipes;        // every saved key deleted
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class LevelSwapTest : public LevelFlowTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(LevelSwapTest, ReloadsOrWipesAndJumps) {
    const SwapCase c = GetParam();
    // Two keys, one a string and one an integer, so a wipe that removes just the level's key is
    // caught, and so is a reload that loses either.
    store_.SetString(kKey, "Level_3");
    store_.SetInt("TutorialCompleted", 1);
    scenes_->LoadSceneNow(scenes_->SceneNameAt(c.from));
    // Index 0 is the start-up scene; hold its Boot so it does not move on first.
    if (platform::GameObject* boot = world_->FindObject("Boot")) boot->SetActive(false);
    auto* swap = Control<LevelSwap>();
    c.next ? swap->Next() : swap->Prev();
    // A single step on purpose: after a wipe to index 0 the new start-up scene has its Boot
    // active, and further steps could take it on to a level before the index is checked.
    Frame();
    EXPECT_EQ(scenes_->ActiveSceneIndex(), c.to);
    EXPECT_EQ(store_.HasKey(kKey), !c.wipes);
    EXPECT_EQ(store_.HasKey("TutorialCompleted"), !c.wipes);
}

// The cases sit on both sides of each edge: Next reloads at 2 but wipes at 3, Prev wipes at 0 but
// reloads at 1. For "PrevAt0WipesAndLoads3", both keys are set, Prev() is called at index 0, and
// after one step the index is 3 and both keys are gone.
INSTANTIATE_TEST_SUITE_P(Indexes, LevelSwapTest,
                         ::testing::Values(SwapCase{"NextAt1Reloads", true, 1, 1, false},
                                           SwapCase{"NextAt2Reloads", true, 2, 2, false},
                                           SwapCase{"NextAt3WipesAndLoads0", true, 3, 0, true},
                                           SwapCase{"NextAt5WipesAndLoads0", true, 5, 0, true},
                                           SwapCase{"PrevAt0WipesAndLoads3", false, 0, 3, true},
                                           SwapCase{"PrevAt1Reloads", false, 1, 1, false},
                                           SwapCase{"PrevAt4Reloads", false, 4, 4, false}),
                         [](const auto& p) { return std::string(p.param.name); });

/// Writes its progress when its scene goes away, as the wallet does.
class SavesWhenUnloaded final : public platform::Component {
public:
    void OnDisable() override { platform::ISettingsStore::Current()->SetString("SoftCurrency", R"({"_value":250})"); }
};

// A suite of its own, so that its test runs with wiping cases only; after a plain reload the saved
// key would rightly remain.
class LevelSwapWipeTest : public LevelSwapTest {};

TEST_P(LevelSwapWipeTest, WipeOutlastsWhatTheOldSceneSavesAsItUnloads) {
    const SwapCase c = GetParam();
    scenes_->LoadSceneNow(scenes_->SceneNameAt(c.from));
    if (platform::GameObject* boot = world_->FindObject("Boot")) boot->SetActive(false);
    // Created after the load, so it lives in the scene about to go and its OnDisable writes during
    // the change. A wipe made only before the unload would leave that "SoftCurrency" behind.
    Control<SavesWhenUnloaded>();
    auto* swap = Control<LevelSwap>();
    c.next ? swap->Next() : swap->Prev();
    Frame();
    EXPECT_EQ(scenes_->ActiveSceneIndex(), c.to);
    EXPECT_FALSE(store_.HasKey("SoftCurrency"));
}

// One case for each control, since Next and Prev both have an index at which they wipe.
INSTANTIATE_TEST_SUITE_P(Wipes, LevelSwapWipeTest,
                         ::testing::Values(SwapCase{"NextAt3", true, 3, 0, true},
                                           SwapCase{"PrevAt0", false, 0, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
