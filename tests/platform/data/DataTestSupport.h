/*
 * Supplies what the scene tests are built from. A test writes JSON with Write, calls Scenes to set
 * up a cache, a world and a manager over that folder, then loads a scene and looks at the result
 * through Find or the recorded hooks. Scenes has to come before World, Cache and Find, which
 * dereference pointers that are null until then. The loader fills Probe and TestTuning through
 * Reflect. Recording writes to one static log, which SetUp clears so that no test sees the entries
 * of another.
 */
#pragma once
// Test fixtures for scene loading: a temporary assets folder, a component
// with one field of every kind, a hook-recording component and a tuning asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/AssetCache.h"
#include "platform/data/SceneManager.h"
#include "platform/data/Template.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"

namespace data_tests {

// A plain struct with a Reflect of its own, read as a nested JSON object. Errors inside it carry
// the full path, such as Probe._range.min.
struct Range {
    std::int32_t min = 0;
    std::int32_t max = 0;
    void Reflect(platform::FieldVisitor& v) {
        platform::Field(v, "min", min);
        platform::Field(v, "max", max);
    }
};

class TestTuning final : public platform::Asset {
public:
    void Reflect(platform::FieldVisitor& v) override {
        platform::Field(v, "_speed", _speed);
        platform::Field(v, "_next", _next);
        platform::Field(v, "_owner", _owner);
    }
    float _speed = 1.0f;
    // Lets a test give an asset a reference to a scene object, which the loader has to refuse.
    platform::Ref<platform::GameObject> _owner;
    platform::AssetRef<platform::Template> _next;
};

/// One field of every kind the reader knows.
class Probe : public platform::Component {
public:
    // Each string is the field's key in the JSON and its name in error messages, so a field left
    // out here is unknown to the loader even though the member exists.
    void Reflect(platform::FieldVisitor& v) override {
        platform::Field(v, "_count", _count);
        platform::Field(v, "_speed", _speed);
        platform::Field(v, "_flag", _flag);
        platform::Field(v, "_label", _label);
        platform::Field(v, "_offset", _offset);
        platform::Field(v, "_turn", _turn);
        platform::Field(v, "_object", _object);
        platform::Field(v, "_transform", _transform);
        platform::Field(v, "_probe", _probe);
        platform::Field(v, "_prefab", _prefab);
        platform::Field(v, "_tuning", _tuning);
        platform::Field(v, "_range", _range);
        platform::Field(v, "_values", _values);
        platform::Field(v, "_targets", _targets);
    }
    std::int32_t _count = 0;
    float _speed = 0.0f;
    bool _flag = false;
    std::string _label;
    glm::vec3 _offset{0.0f};
    // The identity rotation: glm's constructor takes w first, then x, y and z.
    glm::quat _turn{1, 0, 0, 0};
    platform::Ref<platform::GameObject> _object;
    platform::Ref<platform::Transform> _transform;
    platform::Ref<Probe> _probe;
    platform::AssetRef<platform::Template> _prefab;
    platform::AssetRef<TestTuning> _tuning;
    Range _range;
    std::vector<std::int32_t> _values;
    std::vector<platform::Ref<platform::GameObject>> _targets;
};

/// Records "<object>.<hook>" for every hook into Log().
class Recording : public platform::Component {
public:
    // A static inside the function gives all Recording components one common list, created on
    // first use, and needs no definition in a .cpp file.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    // Gives the position of the first match, so two results can be compared to see which hook ran
    // earlier. A missing entry gives -1, which sorts before everything, so check for it before
    // comparing.
    static int IndexOf(const std::string& entry) {
        const auto& l = Log();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i] == entry) return static_cast<int>(i);
        return -1;
    }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    // Takes the object's name at the moment the hook runs and makes entries such as
    // "Keeper.Update".
    void Add(const char* hook) { Log().push_back(GetGameObject()->Name() + "." + hook); }
};

/// A temporary assets folder with a world, a cache and a scene manager.
class DataTest : public ::testing::Test {
protected:
    // Components and assets have separate registries, and scene files name types by the strings
    // given here. A fixture that declares its own SetUpTestSuite has to call this one.
    static void SetUpTestSuite() {
        auto& r = platform::ComponentRegistry::Global();
        r.Register<Probe>("Probe");
        r.Register<Recording>("Recording");
        platform::AssetTypeRegistry::Global().Register<TestTuning>("TestTuning");
    }

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have a slash in their suite and test names, which would split the
        // folder name: "Files/BrokenSceneTest" becomes "Files_BrokenSceneTest". The cast is needed
        // because std::isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        root_ = std::filesystem::temp_directory_path() / ("armybase_data_" + name);
        // Clears what a run that stopped before TearDown may have left, so old files cannot
        // satisfy a test that expects one to be missing.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Recording::Log().clear();
    }
    void TearDown() override {
        // The manager was built from the world and the cache, so it goes first. The folder is
        // deleted last, when nothing that was created over it is left.
        scenes_.reset();
        world_.reset();
        cache_.reset();
        std::filesystem::remove_all(root_);
    }

    void Write(const std::string& path, const std::string& text) {
        // The path is relative to the assets folder, and missing parent folders are created, so
        // "scenes/Main.json" works in an empty one. The stream is a temporary that closes at the
        // end of its statement, so the text is on disk before the test goes on.
        const auto full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }
    void WriteAll(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) Write(path, text);
    }

    /// Creates world, cache and a scene manager with `list` (after files are written).
    platform::SceneManager& Scenes(std::vector<std::string> list = {"Main"}) {
        cache_ = std::make_unique<platform::AssetCache>(root_);
        world_ = std::make_unique<platform::World>();
        scenes_ = std::make_unique<platform::SceneManager>(*world_, *cache_, std::move(list));
        return *scenes_;
    }
    platform::World& World() { return *world_; }
    platform::AssetCache& Cache() { return *cache_; }

    platform::GameObject* Find(const std::string& name) { return world_->FindObject(name); }

    std::filesystem::path root_;
    // Declared in the order they are built. Should TearDown not reset them, they are still
    // destroyed in reverse: manager, world, cache.
    std::unique_ptr<platform::AssetCache> cache_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<platform::SceneManager> scenes_;
};

}  // namespace data_tests
