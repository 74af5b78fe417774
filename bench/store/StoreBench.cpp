// Cost of the settings store's per-frame commit. The store lives in a fresh
// folder under $ARMYBASE_BENCH_DIR (default: the system temp folder), so run
// it on the kind of disk you care about.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/SavedJson.h"
#include "platform/store/InstallStore.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("ARMYBASE_BENCH_DIR");
        std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "armybase-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A frame that changed the balance: one key, one transaction.
void BM_CommitOneChangedKey(benchmark::State& state) {
    BenchFolder dir;
    platform::SqliteSettingsStore store(dir.Path());
    int frame = 0;
    for (auto _ : state) {
        store.SetString("SoftCurrency", "{\"_value\":" + std::to_string(++frame) + "}");
        store.Commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitOneChangedKey)->Unit(benchmark::kMicrosecond);

// A busy frame: the balance, a zone's price and an upgrade record.
void BM_CommitThreeChangedKeys(benchmark::State& state) {
    BenchFolder dir;
    platform::SqliteSettingsStore store(dir.Path());
    int frame = 0;
    for (auto _ : state) {
        const std::string n = std::to_string(++frame);
        store.SetString("SoftCurrency", "{\"_value\":" + n + "}");
        store.SetString("zone-a", "{\"_dynamicCost\":{\"_currentCost\":" + n + "}}");
        store.SetString("SpeedSaveKey2", "{\"_value\":" + n +
                                             ",\"_level\":2,\"_cost\":[100,250,600,0],\"_deltaCost\":0,"
                                             "\"_deltaValue\":0.5,\"_maxLevel\":4}");
        store.Commit();
    }
}
BENCHMARK(BM_CommitThreeChangedKeys)->Unit(benchmark::kMicrosecond);

// Most frames change nothing: the commit must cost next to nothing.
void BM_CommitNothingChanged(benchmark::State& state) {
    BenchFolder dir;
    platform::SqliteSettingsStore store(dir.Path());
    store.SetString("SoftCurrency", "{\"_value\":1}");
    store.Commit();
    for (auto _ : state) {
        store.Commit();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CommitNothingChanged)->Unit(benchmark::kMicrosecond);

// Saving the same balance again (a wallet saves on every change and on disable).
void BM_SetUnchangedValueThenCommit(benchmark::State& state) {
    BenchFolder dir;
    platform::SqliteSettingsStore store(dir.Path());
    const std::string text = "{\"_value\":250}";
    for (auto _ : state) {
        store.SetString("SoftCurrency", text);
        store.Commit();
    }
}
BENCHMARK(BM_SetUnchangedValueThenCommit)->Unit(benchmark::kMicrosecond);

struct Record {
    float _value = 3.5f;
    std::int32_t _level = 2;
    std::vector<std::int32_t> _cost{100, 250, 600, 0};
    std::int32_t _deltaCost = 0;
    float _deltaValue = 0.5f;
    std::int32_t _maxLevel = 4;
    void Reflect(platform::FieldVisitor& v) {
        platform::Field(v, "_value", _value);
        platform::Field(v, "_level", _level);
        platform::Field(v, "_cost", _cost);
        platform::Field(v, "_deltaCost", _deltaCost);
        platform::Field(v, "_deltaValue", _deltaValue);
        platform::Field(v, "_maxLevel", _maxLevel);
    }
};

void BM_SavedJsonWriteUpgradeRecord(benchmark::State& state) {
    platform::InstallSavedJsonCodec();
    Record r;
    for (auto _ : state) benchmark::DoNotOptimize(platform::ToSavedJson(r));
}
BENCHMARK(BM_SavedJsonWriteUpgradeRecord)->Unit(benchmark::kMicrosecond);

void BM_SavedJsonReadUpgradeRecord(benchmark::State& state) {
    platform::InstallSavedJsonCodec();
    Record r;
    const std::string text = platform::ToSavedJson(r);
    for (auto _ : state) {
        platform::FromSavedJson(text, r);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SavedJsonReadUpgradeRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
