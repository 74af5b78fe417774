#pragma once
// Frames of a headless game run sorted by what they did, for benchmarks that
// count heap allocations per frame (CountingAllocator.h):
//   load       a scene was loaded in the frame (Game::Start counts as one)
//   first use  a template was copied for the first time in the frame, its
//              prototype was built (a first question about its values), or a
//              template pool had to make a new copy (none was parked)
//   steady     every other frame: the goal there is no allocation at all
//
//     bench::FrameWatch watch(game);
//     watch.Begin();
//     bot.BeforeFrame();
//     game.Step();
//     const bench::Frame frame = watch.End();   // kind, allocations, wall time
//
// The clock runs between Begin and End only, after the counters were read,
// so the watch's own work stays out of the frame's time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Game.h"
#include "platform/data/Template.h"
#include "platform/data/TemplatePool.h"
#include "support/CountingAllocator.h"

namespace bench {

enum class FrameKind { Load, FirstUse, Steady };

struct Frame {
    FrameKind kind = FrameKind::Steady;
    std::uint64_t allocations = 0;
    double micros = 0.0;
};

/// Nearest-rank percentile `p` (0..1) of `values`; sorts them. 0 when empty.
inline double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

/// Grows when a frame makes a first use: a template's first copy or first
/// prototype, or a pool copy made because none was parked.
inline std::uint64_t FirstUses() {
    return platform::Template::FirstInstantiations() + platform::Template::PrototypesBuilt() +
           platform::TemplatePool::Growths();
}

/// Classifies the frames of one Game. Construct before Game::Start to have
/// the start's load seen too (Start is timed by the caller: it is no Step).
class FrameWatch {
public:
    explicit FrameWatch(Game& game) : game_(game) {
        game_.Scenes().SceneLoaded.Add(this, [this](const std::string&, int) { ++loads_; });
    }
    ~FrameWatch() { game_.Scenes().SceneLoaded.RemoveAll(this); }
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    void Begin() {
        loadsBefore_ = loads_;
        firstBefore_ = FirstUses();
        allocationsBefore_ = Allocations();
        startedAt_ = std::chrono::steady_clock::now();
    }
    Frame End() {
        const auto endedAt = std::chrono::steady_clock::now();
        Frame f;
        f.allocations = Allocations() - allocationsBefore_;
        f.micros = std::chrono::duration<double, std::micro>(endedAt - startedAt_).count();
        if (loads_ != loadsBefore_) f.kind = FrameKind::Load;
        else if (FirstUses() != firstBefore_) f.kind = FrameKind::FirstUse;
        return f;
    }
    /// Scenes loaded since the watch was made.
    int Loads() const { return loads_; }

private:
    Game& game_;
    int loads_ = 0;
    int loadsBefore_ = 0;
    std::uint64_t firstBefore_ = 0;
    std::uint64_t allocationsBefore_ = 0;
    std::chrono::steady_clock::time_point startedAt_;
};

/// Frames of one kind: how many, their allocations and their wall times.
struct KindTally {
    const char* name;
    long frames = 0;
    std::uint64_t allocations = 0;
    std::uint64_t maxAllocations = 0;
    long framesAllocating = 0;
    std::vector<double> micros;

    void Add(std::uint64_t allocs, double us) {
        ++frames;
        allocations += allocs;
        maxAllocations = std::max(maxAllocations, allocs);
        if (allocs) ++framesAllocating;
        micros.push_back(us);
    }
    double PerFrame() const {
        return frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    }
};

}  // namespace bench
