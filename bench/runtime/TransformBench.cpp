// World placement queries on a soldier-like hierarchy: root, body, arm, weapon,
// muzzle. Queries dominate (camera rig, physics sync, renderer, shooting), and
// only the roots move each frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/runtime/World.h"

namespace {

void BM_WorldPositionOfDeepChildren(benchmark::State& state) {
    platform::World world;
    std::vector<platform::Transform*> roots, muzzles;
    for (int i = 0; i < 200; ++i) {
        platform::Transform* t = world.CreateObject("Soldier")->GetTransform();
        roots.push_back(t);
        for (int depth = 0; depth < 4; ++depth) {
            t = world.CreateObject("Part", t)->GetTransform();
            t->SetLocalPosition({0.1f, 0.2f, 0.3f});
            t->SetLocalEulerAngles({0, 10, 0});
        }
        muzzles.push_back(t);
    }
    const int queriesPerFrame = static_cast<int>(state.range(0));
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (auto* r : roots) r->SetPosition({x, 0, 0});
        for (int q = 0; q < queriesPerFrame; ++q)
            for (auto* m : muzzles) benchmark::DoNotOptimize(m->Position() + m->Forward());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(muzzles.size()) * queriesPerFrame);
}
BENCHMARK(BM_WorldPositionOfDeepChildren)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
