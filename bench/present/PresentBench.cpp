// Cost of the tween engine per frame with many tweens running, and whether a
// steady frame allocates (global operator new is counted here).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/present/Animator.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

// The replacement new/delete pair below is matched; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Constant-initialised, so it is ready even for allocations made by static constructors. It counts
// the setup of every benchmark too, so a reading only means something as the difference between
// two loads.
std::atomic<long> g_allocations{0};
}

// Replaces the global operator for the whole program, and the default array form forwards here as
// well. malloc(0) may return null, which would look like a failure, so an empty request asks for
// one byte.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc, so both the plain and the sized form must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `count` long-running tweens, a mix of the kinds the game uses most.
void StartMix(Tweens& tweens, const std::vector<Transform*>& targets) {
    // One tween per target, with the kinds taking turns: 2000 targets give 500 of each. At 1e9
    // seconds none can finish while the benchmark runs, so the load stays constant.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Transform* t = targets[i];
        switch (i % 4) {
            case 0: tweens.LocalMove(t, {1, 2, 3}, 1e9f); break;
            case 1: tweens.LocalRotate(t, {0, 170, 0}, 1e9f); break;
            case 2: tweens.PunchScale(t, {1, 1, 1}, 1e9f); break;
            default: tweens.LocalJump(t, {3, 0, 1}, 1.0f, 1, 1e9f); break;
        }
    }
}

void BM_RunningTweensPerFrame(benchmark::State& state) {
    World world;
    Presentation presentation(world);
    Tweens& tweens = presentation.GetTweens();
    std::vector<Transform*> targets;
    for (int i = 0; i < state.range(0); ++i) targets.push_back(world.CreateObject("t")->GetTransform());
    StartMix(tweens, targets);
    // One update before the count starts keeps first-update work out of both the timing and the
    // allocation figure.
    tweens.FrameUpdate(kFrame);
    const long before = g_allocations.load();
    for (auto _ : state) tweens.FrameUpdate(kFrame);
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    state.counters["tweens"] = tweens.ActiveCount();
}
BENCHMARK(BM_RunningTweensPerFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Item flights as stacks make them: every frame 1/10 of the tweens complete
// and as many new ones start (slots reused, short callbacks).
void BM_TweenChurnPerFrame(benchmark::State& state) {
    World world;
    Presentation presentation(world);
    Tweens& tweens = presentation.GetTweens();
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> targets;
    for (int i = 0; i < n; ++i) targets.push_back(world.CreateObject("t")->GetTransform());
    int landed = 0;
    // The callback captures one reference, which keeps it small; landed must stay alive for as
    // long as updates can complete these tweens.
    auto start = [&](Transform* t, float duration) {
        tweens.LocalMove(t, {1, 0, 0}, duration).OnComplete([&landed] { ++landed; });
    };
    // Durations are staggered from 1 to 10 frames, so with n = 2000 about 200 tweens end in each
    // of the first ten updates.
    for (int i = 0; i < n; ++i) start(targets[i], kFrame * static_cast<float>(1 + i % 10));
    // Twenty frames are twice the longest duration, so the first batch has ended before counting
    // begins. The timed loop then refills to about n running tweens over its first ten iterations.
    for (int f = 0; f < 20; ++f) tweens.FrameUpdate(kFrame);  // warm the slot pool
    std::size_t next = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        // Starts 200 tweens a frame for n = 2000, going round the targets in order. A target's
        // turn comes again after 10 frames, just as its previous tween is due to end. Below n = 10
        // the division gives 0 and nothing starts.
        for (int k = 0; k < n / 10; ++k) start(targets[next++ % targets.size()], kFrame * 10.0f);
        tweens.FrameUpdate(kFrame);
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(landed);
}
BENCHMARK(BM_TweenChurnPerFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// 200 soldiers' animators walking with a bob pose.
void BM_AnimatorsPerFrame(benchmark::State& state) {
    World world;
    Presentation presentation(world);
    AnimatorController controller;
    controller.parameters = {{"Walk", "Bool"}};
    AnimatorStateData idle;
    idle.name = "Idle";
    AnimatorStateData walk;
    walk.name = "Walk";
    walk.clip.length = 0.5f;
    walk.clip.poses.push_back(PoseTrack{"Body", "Bob", {0, 1, 0}, 0.05f, 2.0f});
    controller.states = {idle, walk};
    AnimatorTransition t;
    t.to = "Walk";
    // Here "Walk" is the bool parameter, while the transition's target above is the state of the
    // same name.
    t.conditions = {{"Walk", "If"}};
    controller.transitions = {t};
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = world.CreateObject("Soldier");
        // The child carries the name that the pose track gives, "Body".
        world.CreateObject("Body", go->GetTransform());
        auto* a = go->AddComponent<Animator>();
        a->SetController(&controller);
        a->SetBool("Walk", true);
        animators.push_back(a);
    }
    // Advances the animators directly instead of stepping the world, so no other frame work is
    // timed. One iteration covers all of them: divide by 200 for the cost of one.
    for (auto _ : state)
        for (Animator* a : animators) a->Advance(kFrame);
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
