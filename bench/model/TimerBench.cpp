// Cost of one Timer::Tick on a running countdown, by number of Updated
// handlers. Every live timer ticks once per frame, so this is per-frame work
// multiplied by the number of zones, creators, soldiers and weapons.
#include <benchmark/benchmark.h>

#include "model/Timer.h"

namespace {

using Velmor::IdleGame::Model::Timer;

struct Listener {
    int updates = 0;
    void OnUpdated() { ++updates; }
};

void BM_TimerTick(benchmark::State& state) {
    const auto handlers = static_cast<int>(state.range(0));
    Timer timer;
    Listener listeners[4];
    for (int i = 0; i < handlers; ++i) timer.Updated.Add<&Listener::OnUpdated>(&listeners[i]);
    // Long enough never to complete, so every tick is a running tick.
    timer.Start(1e30f);
    for (auto _ : state) {
        timer.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(timer.TimeLeft());
    }
    benchmark::DoNotOptimize(listeners[0].updates);
}
BENCHMARK(BM_TimerTick)->Arg(0)->Arg(1)->Arg(4);

// The repeating cycle owners build by restarting from Completed: one run
// per tick, so each iteration pays Updated, Completed and Started.
void BM_TimerRestartFromCompleted(benchmark::State& state) {
    Timer timer;
    timer.Completed.Add(&timer, [&timer] { timer.Start(0.01f); });
    timer.Start(0.01f);
    for (auto _ : state) timer.Tick(1.0f / 60.0f);
    benchmark::DoNotOptimize(timer.TimeLeft());
}
BENCHMARK(BM_TimerRestartFromCompleted);

}  // namespace

BENCHMARK_MAIN();
