// Heap allocations per frame of a headless autoplay run (the sandbox unless
// --scene says otherwise), with the bot's own lines as the game prints them,
// so a run before and after a change can be compared line by line.
//
//     build/release/bench/allocations/allocations_bench [--scene Sandbox] [--frames N] [--sites N] [--seed N]
//                                                       [--progress SECONDS]  (the bot's lines, default every 10 s)
//                                                       [--play-on]  (all --frames, also after the bot is done:
//                                                                     a battle scene fights on by itself)
//
// Frames fall into three kinds, reported apart:
//   load       a scene was loaded in the frame (Game::Start counts as one)
//   first use  a template was copied for the first time in the frame, or a
//              template pool had to make a new copy (none was parked)
//   steady     every other frame: the goal there is no allocation at all
// --sites N lists the N call stacks that allocated most often in steady frames
// (--lines adds inlined functions and source lines, from a RelWithDebInfo build).
// The closing "state" line is a hash of every object's name, activity and
// position (bit for bit), copies parked in a template pool left out: a change
// that keeps it kept the run's behaviour.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "support/Args.h"
#include "support/CountingAllocator.h"
#include "support/FrameKinds.h"

namespace {

struct Options {
    std::string scene = "Sandbox";
    int frames = 60 * 60 * 60;  // an hour of game time at most
    int sites = 0;
    bool lines = false;
    bool playOn = false;
    std::uint32_t seed = 1;
    float progress = 10.0f;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long n = 0;
        if (a == "--lines") {
            o.lines = true;
            continue;
        }
        if (a == "--play-on") {
            o.playOn = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (a == "--scene") o.scene = argv[++i];
        else if (a == "--frames" && bench::ParseLong(argv[++i], n) && n > 0) o.frames = static_cast<int>(n);
        else if (a == "--sites" && bench::ParseLong(argv[++i], n) && n >= 0) o.sites = static_cast<int>(n);
        else if (a == "--seed" && bench::ParseLong(argv[++i], n) && n >= 0) o.seed = static_cast<std::uint32_t>(n);
        else if (a == "--progress" && bench::ParseLong(argv[++i], n) && n > 0) o.progress = static_cast<float>(n);
        else return false;
    }
    return true;
}

// FNV-1a over every object's name, activity and position bits, depth first.
struct StateHash {
    std::uint64_t h = 1469598103934665603ull;
    void Add(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Walk(platform::GameObject* go) {
        Add(go->Name().data(), go->Name().size());
        const bool active = go->ActiveSelf();
        Add(&active, sizeof active);
        const glm::vec3 p = go->GetTransform()->Position();
        Add(&p, sizeof p);
        for (platform::Transform* child : go->GetTransform()->Children()) Walk(child->GetGameObject());
    }
};

void Print(bench::KindTally& k) {
    const double p50 = bench::Percentile(k.micros, 0.5), p99 = bench::Percentile(k.micros, 0.99);
    const double max = k.micros.empty() ? 0.0 : k.micros.back();
    std::printf("allocations: %-9s %6ld frames, %9llu allocations, %8.2f per frame, max %llu, %ld frames allocating;"
                " frame us p50 %.1f p99 %.1f max %.1f\n",
                k.name, k.frames, static_cast<unsigned long long>(k.allocations), k.PerFrame(),
                static_cast<unsigned long long>(k.maxAllocations), k.framesAllocating, p50, p99, max);
}

void PrintLine(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--scene NAME] [--frames N] [--sites N] [--seed N] [--progress SECONDS] [--lines] [--play-on]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("armybase_allocations_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    int rc = 0;
    try {
        GameOptions options;
        options.dataDir = dataDir;
        options.startScene = o.scene;
        options.seed = o.seed;
        options.newGame = true;
        auto game = std::make_unique<Game>(options);
        bench::FrameWatch watch(*game);

        const auto startAllocs = bench::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        game->Start();
        const double startMicros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const auto startCount = bench::Allocations() - startAllocs;

        Autoplay bot(*game, PrintLine);
        bot.SetProgressEvery(o.progress);
        bench::KindTally load{"load"}, first{"first use"}, steady{"steady"};
        for (bench::KindTally* k : {&load, &first, &steady}) k->micros.reserve(static_cast<std::size_t>(o.frames));
        load.Add(startCount, startMicros);
        if (o.sites > 0) bench::TraceAllocationSites(true);
        int frames = 0;
        while (frames < o.frames && (o.playOn || !bot.SceneDone())) {
            watch.Begin();
            bot.BeforeFrame();
            game->Step();
            const bench::Frame f = watch.End();
            ++frames;
            if (f.kind == bench::FrameKind::Load) load.Add(f.allocations, f.micros);
            else if (f.kind == bench::FrameKind::FirstUse) first.Add(f.allocations, f.micros);
            else steady.Add(f.allocations, f.micros);
            if (o.sites > 0) bench::EndAllocationFrame(f.kind == bench::FrameKind::Steady);
        }
        bench::TraceAllocationSites(false);
        std::printf("ran %d frames headless, %.3f s simulated, in scene %s\n", frames,
                    static_cast<double>(game->GetWorld().GetTime().time), game->Scenes().ActiveSceneName().c_str());
        bot.ReportSummary();
        StateHash hash;
        // Parked pool copies are no part of the scene's state (freed objects were not either).
        for (platform::GameObject* root : game->GetWorld().Roots())
            if (root->Name() != "(pooled copies)") hash.Walk(root);
        std::printf("state: %016llx\n", static_cast<unsigned long long>(hash.h));
        Print(load);
        Print(first);
        Print(steady);
        if (o.sites > 0) {
            std::printf("allocation sites in steady frames:\n");
            bench::PrintAllocationSites(stdout, o.sites, o.lines);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "allocations_bench: %s\n", e.what());
        rc = 1;
    }
    std::filesystem::remove_all(dataDir);
    return rc;
}
