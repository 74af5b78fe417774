// Frame-loop costs: per-frame dispatch, event raises, allocations per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/base/Event.h"
#include "platform/runtime/World.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Counts every heap allocation of the process, to show that a steady-state
// frame allocates nothing.
static std::atomic<long> g_allocations{0};
// One byte stands in for a zero-size request, because malloc may answer that with null and null is
// treated here as out of memory.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms are replaced because the compiler may call either one, and each must release what
// malloc gave.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace platform;

// The smallest possible hook, so the time measured is nearly all dispatch.
class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
class Idle : public Component {};

class Looper : public Component {
public:
    int n = 0;
    // The endless loop does not block the frame, since each pass suspends at NextFrame and gives
    // control back.
    Routine Loop() {
        while (true) {
            co_await NextFrame{};
            ++n;
            co_await WaitUntil{[this] { return n % 2 == 0; }};
            co_await WaitSeconds{0.01f};
        }
    }
    void Start() override { StartRoutine(Loop()); }
};

// Each component gets its own object, so (10000, 1000, 200) makes 11,200 objects. The five steps
// at the end let start-up work, such as launching the routines, happen before the caller begins to
// measure.
void BuildWorld(World& world, int updating, int idle, int routines) {
    for (int i = 0; i < updating; ++i) world.CreateObject("t")->AddComponent<Ticker>();
    for (int i = 0; i < idle; ++i) world.CreateObject("i")->AddComponent<Idle>();
    for (int i = 0; i < routines; ++i) world.CreateObject("r")->AddComponent<Looper>();
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);
}

// 10,000 components with a per-frame hook (plus 10,000 without, which cost nothing).
void BM_FrameDispatch(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    BuildWorld(world, n, n, 0);
    for (auto _ : state) world.Step(1.0f / 60.0f);
    // The rate is updates per second, and inverting it gives seconds per update: 100 frames of
    // 10,000 components in 0.01 s come to 1e-8, or 10 ns. Only the n updating components are in
    // the divisor, so anything the idle ones cost would raise the figure.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_AllocationsPerSteadyFrame(benchmark::State& state) {
    World world;
    BuildWorld(world, 10000, 1000, 200);
    long total = 0;
    for (auto _ : state) {
        // Read on both sides of the step, so only allocations made during the step enter the
        // total.
        const long before = g_allocations.load();
        world.Step(1.0f / 60.0f);
        total += g_allocations.load() - before;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllocationsPerSteadyFrame)->Unit(benchmark::kMicrosecond);

struct Handler {
    int hits = 0;
    void On(int v) { hits += v; }
};

// Handlers of engine-free objects (the model's own events).
void BM_EventRaise(benchmark::State& state) {
    Event<int> evt;
    // Sized in full before subscribing: the event is given the address of each element, and
    // growing the vector later would move them.
    std::vector<Handler> handlers(static_cast<std::size_t>(state.range(0)));
    for (auto& h : handlers) evt.Add<&Handler::On>(&h);
    const long before = g_allocations.load();
    for (auto _ : state) evt.Raise(1);
    // The total over all raises, not an average per raise.
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    benchmark::DoNotOptimize(handlers.data());
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(10)->Arg(100);

// Does the same work as Handler, so the gap between the two benchmarks shows what listening
// components add.
class Listener : public Component {
public:
    int hits = 0;
    void On(int v) { hits += v; }
};

// Handlers of components (soldiers listening to each other), whose lifetime the event checks.
void BM_EventRaiseToComponents(benchmark::State& state) {
    World world;
    // Declared after the world and so destroyed before it, while the listeners still exist.
    Event<int> evt;
    for (int i = 0; i < state.range(0); ++i)
        evt.Add<&Listener::On>(world.CreateObject("l")->AddComponent<Listener>());
    const long before = g_allocations.load();
    for (auto _ : state) evt.Raise(1);
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
}
BENCHMARK(BM_EventRaiseToComponents)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
