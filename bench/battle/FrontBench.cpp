// Cost of one frame of the front scene (assets/scenes/Front.json) at its
// peak: the barrack's three soldiers and the first wave's three enemies all
// out, every soldier aiming at one of the other side and shooting, rifle
// bullets in flight. Soldiers do not pick targets by themselves yet, so the
// targets are handed out here once; everyone is made invulnerable so the peak
// lasts. Reported: time per frame (mean, p50, p99), heap allocations per
// frame (all, and steady: no first copy of a template, no pool growth) and
// the projectiles alive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "support/CountingAllocator.h"
#include "support/FrameKinds.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/Bullet.h"

namespace {

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

struct FrontRun {
    FrontRun() : dataDir(std::filesystem::temp_directory_path() / ("armybase_front_bench_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dataDir);
        GameOptions options;
        options.dataDir = dataDir;
        options.startScene = "Front";
        options.seed = 1;
        options.printSceneLoads = false;
        game = std::make_unique<Game>(options);
        game->Start();
        // The first wave is out after 6 s, the barrack's third soldier after 18 s.
        for (int i = 0; i < 60 * 40 && (Enemies().size() < 3 || Friends().size() < 3); ++i) game->Step();
        const auto enemies = Enemies();
        const auto friends = Friends();
        for (std::size_t i = 0; i < friends.size(); ++i) {
            friends[i]->HealthPublic()->BecomeInvulnerable();
            if (!enemies.empty()) friends[i]->SetTarget(enemies[i % enemies.size()]);
        }
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            enemies[i]->HealthPublic()->BecomeInvulnerable();
            if (!friends.empty()) enemies[i]->SetTarget(friends[i % friends.size()]);
        }
        // Into the exchange of fire: the first shots come 0.8 to 1.2 s after the targets.
        for (int i = 0; i < 120; ++i) game->Step();
    }
    ~FrontRun() {
        game.reset();
        std::filesystem::remove_all(dataDir);
    }
    std::vector<Enemy*> Enemies() const {
        std::vector<Enemy*> out;
        for (Enemy* e : game->GetWorld().FindComponents<Enemy>())
            if (!e->HealthPublic()->IsDead()) out.push_back(e);
        return out;
    }
    std::vector<FriendlyBot*> Friends() const { return game->GetWorld().FindComponents<FriendlyBot>(); }
    int Projectiles() const { return static_cast<int>(game->GetWorld().FindComponents<Bullet>().size()); }

    std::filesystem::path dataDir;
    std::unique_ptr<Game> game;
};

void BM_FrontPeakFrame(benchmark::State& state) {
    FrontRun run;
    if (state.range(0) == 0) {  // without the template pool: every shot a new copy
        run.game->GetWorld().SetRecycler(nullptr);
        run.game->GetWorld().Provide<platform::TemplatePool>(nullptr);
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    long allocations = 0, steadyAllocations = 0, steadyFrames = 0;
    int projectiles = 0, samples = 0;
    for (auto _ : state) {
        const auto firstBefore = bench::FirstUses();
        const long before = static_cast<long>(bench::Allocations());
        const auto t0 = std::chrono::steady_clock::now();
        run.game->Step();
        const auto t1 = std::chrono::steady_clock::now();
        const long inFrame = static_cast<long>(bench::Allocations()) - before;
        allocations += inFrame;
        if (bench::FirstUses() == firstBefore) {
            steadyAllocations += inFrame;
            ++steadyFrames;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        state.PauseTiming();
        if (micros.size() % 30 == 0) {
            projectiles += run.Projectiles();
            ++samples;
        }
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(micros.size());
    state.counters["allocs_per_steady_frame"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(std::max(1L, steadyFrames));
    state.counters["projectiles"] = samples ? static_cast<double>(projectiles) / samples : 0.0;
    state.counters["soldiers"] = static_cast<double>(run.Enemies().size() + run.Friends().size());
}
// Six simulated seconds of the exchange of fire, with the template pool (1) and without (0).
BENCHMARK(BM_FrontPeakFrame)->ArgName("pooled")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(360)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
