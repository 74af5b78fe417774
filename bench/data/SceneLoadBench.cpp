// Time to load a scene of 2,000 objects: an anchor, 199 plain objects with a component
// each, 200 groups of 4 children, and 200 copies of a 4-object template with
// an override pointing back into the scene. Reported per load in ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data/AssetCache.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"

namespace {

class Tuned : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override {
        platform::Field(v, "_capacity", _capacity);
        platform::Field(v, "_speed", _speed);
        platform::Field(v, "_offset", _offset);
        platform::Field(v, "_target", _target);
        platform::Field(v, "_values", _values);
    }
    void Awake() override { ++awake; }
    std::int32_t _capacity = 0;
    float _speed = 0;
    glm::vec3 _offset{0};
    platform::Ref<platform::Transform> _target;
    std::vector<std::int32_t> _values;
    static inline int awake = 0;
};

std::filesystem::path WriteAssets() {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "armybase_scene_bench";
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
    const std::string comp = R"({"type": "Tuned", "fields": {"_capacity": 3, "_speed": 1.5, "_offset": [0, 1, 0],
      "_values": [1, 2, 3], "_target": {"ref": "Anchor"}}})";
    std::ofstream(root / "templates" / "Unit.json")
        << R"({"name": "Unit", "components": [{"type": "Tuned"}], "children": [
          {"name": "A", "components": [{"type": "Tuned", "fields": {"_target": {"ref": "Unit"}}}]},
          {"name": "B", "components": [{"type": "Tuned"}]}, {"name": "C"}]})";
    std::string s = R"({"objects": [{"name": "Anchor"})";
    int objects = 1;
    for (int i = 0; i < 199; ++i, ++objects)
        s += R"(, {"name": "Plain )" + std::to_string(i) + R"(", "transform": {"position": [1, 0, 2]}, "components": [)" +
             comp + "]}";
    for (int i = 0; i < 200; ++i, objects += 5)
        s += R"(, {"name": "Group )" + std::to_string(i) + R"(", "children": [{"name": "a", "components": [)" + comp +
             R"(]}, {"name": "b"}, {"name": "c"}, {"name": "d"}]})";
    for (int i = 0; i < 200; ++i, objects += 4)
        s += R"(, {"template": "templates/Unit.json", "name": "Unit )" + std::to_string(i) +
             R"(", "overrides": [{"path": "B", "type": "Tuned", "fields": {"_target": {"ref": "Anchor"}}}]})";
    // Pad to 2,000 with bare objects.
    for (; objects < 2000; ++objects) s += R"(, {"name": "Pad )" + std::to_string(objects) + R"("})";
    s += "]}";
    std::ofstream(root / "scenes" / "Big.json") << s;
    std::ofstream(root / "scenes" / "scenes.json") << R"(["Big"])";
    return root;
}

// Load into a world that already holds the scene (reload): check skipped after
// the first time, so this is the build itself.
void BM_Reload2000Objects(benchmark::State& state) {
    platform::ComponentRegistry::Global().Register<Tuned>("Tuned");
    const auto root = WriteAssets();
    platform::AssetCache cache(root);
    platform::World world;
    platform::SceneManager scenes(world, cache);
    scenes.LoadSceneNow("Big");
    for (auto _ : state) scenes.LoadSceneNow("Big");
    state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_Reload2000Objects)->Unit(benchmark::kMillisecond);

// First load of the scene in a run: reading and parsing the file, checking
// the whole scene and its template, then building it.
void BM_FirstLoad2000Objects(benchmark::State& state) {
    platform::ComponentRegistry::Global().Register<Tuned>("Tuned");
    const auto root = WriteAssets();
    std::size_t count = 0;
    for (auto _ : state) {
        platform::AssetCache cache(root);
        platform::World world;
        platform::SceneManager scenes(world, cache);
        scenes.LoadSceneNow("Big");
        count = world.ObjectCount();
        state.PauseTiming();
        world.DestroyAll();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_FirstLoad2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
