// Navmesh bake of a full-size level and the per-frame cost of walking agents;
// for a zone unlocked after the bake, the worst frame and the heap allocations.
#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"
#include "support/CountingAllocator.h"

namespace {
using platform::NavMeshObstacleShape;

constexpr float kFrame = 1.0f / 60.0f;

// A 60 x 120 level with 30 buildings, barricades and pillars, the same every run.
struct Level {
    platform::World world;
    platform::Navigation nav{world};
    std::mt19937 rng{1234};

    Level() {
        world.CreateObject("Ground")->AddComponent<platform::NavMeshSurface>()->size = {60, 0, 120};
        std::uniform_real_distribution<float> x(-25, 25), z(-55, 55), extent(1.0f, 5.0f), yaw(0, 180);
        for (int i = 0; i < 30; ++i) {
            auto* go = world.CreateObject("Obstacle");
            go->GetTransform()->SetPosition({x(rng), 1, z(rng)});
            go->GetTransform()->SetEulerAngles({0, yaw(rng), 0});
            auto* o = go->AddComponent<platform::NavMeshObstacle>();
            o->shape = i % 3 == 0 ? NavMeshObstacleShape::Cylinder : NavMeshObstacleShape::Box;
            o->size = {extent(rng), 2, extent(rng)};
        }
    }

    glm::vec3 RandomPoint() {
        std::uniform_real_distribution<float> x(-28, 28), z(-58, 58);
        return {x(rng), 0, z(rng)};
    }
};

void BM_BakeLevel60x120With30Obstacles(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.nav.Bake();
}
BENCHMARK(BM_BakeLevel60x120With30Obstacles)->Unit(benchmark::kMillisecond);

// Agents walk back and forth between two far points; arrivals re-plan.
void BM_AgentsWalkingPerFrame(benchmark::State& state) {
    Level level;
    level.nav.Bake();
    struct Walker {
        platform::NavMeshAgent* agent;
        glm::vec3 a, b;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < state.range(0); ++i) {
        const glm::vec3 a = level.RandomPoint(), b = level.RandomPoint();
        auto* go = level.world.CreateObject("Soldier");
        go->GetTransform()->SetPosition(a);
        auto* agent = go->AddComponent<platform::NavMeshAgent>();
        agent->SetDestination(b);
        walkers.push_back({agent, a, b});
    }
    level.world.Step(kFrame);  // first plans out of the way
    for (auto _ : state) {
        level.world.Step(kFrame);
        for (Walker& w : walkers)
            if (w.agent->RemainingDistance() == 0.0f) {
                std::swap(w.a, w.b);
                w.agent->SetDestination(w.b);
            }
    }
}
BENCHMARK(BM_AgentsWalkingPerFrame)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The frame in which every agent of a wave gets a new destination at once.
void BM_PathRequestsInOneFrame(benchmark::State& state) {
    Level level;
    level.nav.Bake();
    level.nav.SetMaxPathsPerFrame(static_cast<int>(state.range(1)));
    std::vector<platform::NavMeshAgent*> agents;
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = level.world.CreateObject("Soldier");
        go->GetTransform()->SetPosition(level.RandomPoint());
        agents.push_back(go->AddComponent<platform::NavMeshAgent>());
    }
    std::vector<glm::vec3> goals;
    for (std::size_t i = 0; i < agents.size() * 2; ++i) goals.push_back(level.RandomPoint());
    std::size_t round = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < agents.size(); ++i)
            agents[i]->SetDestination(goals[(i + round) % goals.size()]);
        ++round;
        level.world.Step(kFrame);
    }
}
BENCHMARK(BM_PathRequestsInOneFrame)->Args({200, 0})->Args({200, 64})->Unit(benchmark::kMicrosecond);

// A zone unlocked next to the level: 24 x 24 of new ground with four huts on
// it, revealed (and hidden again, every other iteration) while 100 agents
// walk. The time of an iteration is the worst of the 30 frames from the
// change on: the frame that re-bakes, or the frames that share the re-bake.
// allocs_per_change counts the heap allocations of those frames, the first
// show and hide left out (they may grow buffers to the level's size).
void BM_UnlockWorstFrame(benchmark::State& state) {
    Level level;
    auto* zone = level.world.CreateObject("Zone");
    zone->GetTransform()->SetPosition({0, 0, 72});
    zone->AddComponent<platform::NavMeshSurface>()->size = {24, 0, 24};
    for (int i = 0; i < 4; ++i) {
        auto* hut = level.world.CreateObject("Hut", zone->GetTransform());
        hut->GetTransform()->SetLocalPosition({-6.0f + 4.0f * static_cast<float>(i), 1, static_cast<float>(i % 2) * 5.0f});
        hut->AddComponent<platform::NavMeshObstacle>()->size = {2, 2, 2};
    }
    zone->SetActive(false);
    level.nav.Bake();
    for (int i = 0; i < 100; ++i) {
        auto* go = level.world.CreateObject("Soldier");
        go->GetTransform()->SetPosition(level.RandomPoint());
        go->AddComponent<platform::NavMeshAgent>()->SetDestination(level.RandomPoint());
    }
    for (int i = 0; i < 10; ++i) level.world.Step(kFrame);
    double worstSeen = 0.0;
    int rebuildFrames = 0;
    long changes = 0, allocations = 0;
    for (auto _ : state) {
        zone->SetActive(!zone->ActiveSelf());
        double worst = 0.0;
        const long before = static_cast<long>(bench::Allocations());
        for (int f = 0; f < 30; ++f) {
            const auto t0 = std::chrono::steady_clock::now();
            level.world.Step(kFrame);
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (f == 0 || level.nav.Rebuilding()) rebuildFrames = std::max(rebuildFrames, f + 1);
        }
        if (++changes > 2) allocations += static_cast<long>(bench::Allocations()) - before;
        worstSeen = std::max(worstSeen, worst);
        state.SetIterationTime(worst);
    }
    state.counters["allocs_per_change"] = changes > 2 ? static_cast<double>(allocations) / static_cast<double>(changes - 2) : 0.0;
    state.counters["worst_frame_us"] = worstSeen * 1e6;
    state.counters["frames_to_swap"] = rebuildFrames + 1;  // from the change to the swap, both counted
}
BENCHMARK(BM_UnlockWorstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
