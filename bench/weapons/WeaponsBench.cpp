// A hundred soldiers shooting in the range scene: the range's two soldiers a
// side plus 48 more a side from the real templates (riflemen, submachine
// gunners and bazookas), in two rows per side, each given a target on the
// other side. Nobody dies and nobody runs dry (the bench keeps every soldier
// invulnerable and its magazine full between frames, outside the timing), so
// every frame has the whole fight in it: countdowns, shots, projectiles
// created, swept and destroyed, impacts, particles.
//
// Reported per frame of 1/60 s: p50 and p99 of the wall time of one frame,
// and heap allocations (every operator new of the process during the frame),
// over all frames and over the steady ones (no template copied for the first
// time, no template pool grown).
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
#include "platform/runtime/GameObject.h"
#include "support/CountingAllocator.h"
#include "support/FrameKinds.h"
#include "units/Ammunition.h"
#include "units/Bot.h"
#include "units/BotShootState.h"
#include "units/Health.h"
#include "weapons/Bullet.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPerSide = 50;

struct Battle {
    Battle() : dataDir(std::filesystem::temp_directory_path() / ("armybase_weapons_bench_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dataDir);
        GameOptions options;
        options.dataDir = dataDir;
        options.startScene = "Range";
        options.seed = 5;
        options.printSceneLoads = false;
        game = std::make_unique<Game>(options);
        game->Start();
        game->Step(kFrame);  // the range's drill deploys its own four soldiers
        Gather();
        Reinforce();
        for (std::size_t i = 0; i < friends.size(); ++i) {
            friends[i]->SetTarget(enemies[i % enemies.size()]);
            enemies[i % enemies.size()]->SetTarget(friends[i]);
        }
    }
    ~Battle() {
        game.reset();
        std::filesystem::remove_all(dataDir);
    }

    void Gather() {
        for (Bot* b : game->GetWorld().FindComponents<Bot>())
            (b->HealthPublic()->CharacterType() == AmmoType::Friend ? friends : enemies).push_back(b);
    }

    // Two rows a side, across the range, a kind per column in turn.
    void Reinforce() {
        const char* friendly[] = {"RifleM1", "ThompsonSubmachineGun", "Bazooka"};
        int column = 0;
        while (static_cast<int>(friends.size()) < kPerSide) {
            const float x = -10.8f + 0.9f * static_cast<float>(column % 25);
            const float row = static_cast<float>(column / 25) * 1.5f;
            const std::string kind = friendly[column % 3];
            friends.push_back(Spawn("templates/soldiers/" + kind + ".json", {x, 0, -1.0f - row}, 0.0f));
            enemies.push_back(Spawn("templates/soldiers/Enemy" + kind + ".json", {x, 0, 9.0f + row}, 180.0f));
            ++column;
        }
    }

    Bot* Spawn(const std::string& path, glm::vec3 at, float yaw) {
        const platform::Template& tpl = game->Assets().LoadTemplate(path);
        platform::GameObject* go = platform::Instantiate(game->GetWorld(), tpl, nullptr, at,
                                                         platform::Transform::FromEuler({0, yaw, 0}));
        Bot* bot = go->GetComponent<Bot>();
        // Straight into the shooting state, without the machine: its first
        // state would walk the soldier to a reload queue or a slot the range
        // does not have, and with no current state it never switches away.
        go->GetComponent<BotShootState>()->Enter();
        return bot;
    }

    /// Everybody alive and armed for the next frame (not timed).
    void KeepFighting() {
        for (auto* side : {&friends, &enemies})
            for (Bot* b : *side) {
                b->HealthPublic()->BecomeInvulnerable();
                b->Ammunition()->ReloadAmmo();
            }
    }

    int Projectiles() const { return static_cast<int>(game->GetWorld().FindComponents<Bullet>().size()); }

    std::filesystem::path dataDir;
    std::unique_ptr<Game> game;
    std::vector<Bot*> friends, enemies;
};

// The world without its template pool: every shot a new copy, freed at its end.
void WithoutPool(platform::World& world) {
    world.SetRecycler(nullptr);
    world.Provide<platform::TemplatePool>(nullptr);
}

void BM_HundredSoldiersShooting(benchmark::State& state) {
    Battle battle;
    if (state.range(0) == 0) WithoutPool(battle.game->GetWorld());
    for (int i = 0; i < 120; ++i) {  // two seconds: every weapon past its first countdown
        battle.KeepFighting();
        battle.game->Step(kFrame);
    }
    std::vector<double> micros;
    long allocations = 0, steadyAllocations = 0, steadyFrames = 0;
    long projectiles = 0, samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.KeepFighting();
        const auto firstBefore = bench::FirstUses();
        state.ResumeTiming();
        const long before = static_cast<long>(bench::Allocations());
        const auto t0 = std::chrono::steady_clock::now();
        battle.game->Step(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const long inFrame = static_cast<long>(bench::Allocations()) - before;
        allocations += inFrame;
        if (bench::FirstUses() == firstBefore) {
            steadyAllocations += inFrame;
            ++steadyFrames;
        }
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (micros.size() % 30 == 0) {  // a sample now and then: counting walks the whole scene
            state.PauseTiming();
            projectiles += battle.Projectiles();
            ++samples;
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    const double frames = static_cast<double>(micros.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["allocs_per_steady_frame"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(std::max(1L, steadyFrames));
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["projectiles_in_flight"] = static_cast<double>(projectiles) / static_cast<double>(std::max(1L, samples));
    state.counters["soldiers"] = static_cast<double>(battle.friends.size() + battle.enemies.size());
}
// Thirty simulated seconds of battle, with the template pool (1) and without (0).
BENCHMARK(BM_HundredSoldiersShooting)->ArgName("pooled")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(1800);

// What one shot's objects cost on their own: a projectile (or an impact)
// copied from its template and destroyed at the end of the frame, in the
// same battle; and the same taken from the template pool (and given back by
// the destruction) once the pool holds a copy.
void BM_ProjectileLife(benchmark::State& state, const char* path) {
    Battle battle;
    const platform::Template& tpl = battle.game->Assets().LoadTemplate(path);
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.KeepFighting();
        battle.game->Step(kFrame);
        state.ResumeTiming();
        const long before = static_cast<long>(bench::Allocations());
        platform::GameObject* go = platform::Instantiate(battle.game->GetWorld(), tpl, nullptr, {0, 1.2f, 4},
                                                         glm::quat(1, 0, 0, 0));
        battle.game->GetWorld().Destroy(go);
        allocations += static_cast<long>(bench::Allocations()) - before;
    }
    state.counters["allocs_per_copy"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
void BM_PooledProjectileLife(benchmark::State& state, const char* path) {
    Battle battle;
    const platform::Template& tpl = battle.game->Assets().LoadTemplate(path);
    auto* pool = battle.game->GetWorld().Get<platform::TemplatePool>();
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.KeepFighting();
        battle.game->Step(kFrame);
        state.ResumeTiming();
        const long before = static_cast<long>(bench::Allocations());
        platform::GameObject* go = pool->Take(tpl, nullptr, {0, 1.2f, 4}, glm::quat(1, 0, 0, 0));
        battle.game->GetWorld().Destroy(go);
        allocations += static_cast<long>(bench::Allocations()) - before;
    }
    state.counters["allocs_per_copy"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_PooledProjectileLife, RifleBullet, "templates/weapons/RifleBullet.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_PooledProjectileLife, BazookaShell, "templates/weapons/BazookaShell.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_PooledProjectileLife, BulletImpact, "templates/weapons/BulletImpact.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);

BENCHMARK_CAPTURE(BM_ProjectileLife, RifleBullet, "templates/weapons/RifleBullet.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_ProjectileLife, BazookaShell, "templates/weapons/BazookaShell.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_ProjectileLife, BulletImpact, "templates/weapons/BulletImpact.json")
    ->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
