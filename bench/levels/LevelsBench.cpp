// One level played by the autoplay bot, headless, from a fresh data folder,
// with what it cost: speed against real time, frame times over the whole
// level, at the battle's peak and as zones unlock, heap allocations per frame, the navmesh
// bake and the load, start to first frame and the process's peak memory.
//
//     build/release/bench/levels/levels_bench --level N [--seed S] [--bound SECONDS]
//     build/release/bench/levels/levels_bench --window [--level N]   (start to first frame in a window)
//
// The run starts at scene Level_N and ends with the level: when the bot has
// pressed the finish screen's Next, or the scene changed away (the frame that
// loads the next level is left out). Each run is its own process, so the
// peak resident set is the level's own; scripts/bench runs all five.
//
// Frame kinds as in bench/support/FrameKinds.h: load, first use, steady; the
// allocation figures are the steady frames'. The peak: every frame of the
// level whose count of soldiers in play (both sides) plus projectiles in
// flight is at least 90 % of the level's highest count. The count is taken
// between frames, off the clock and outside the allocation count. A zone
// unlock: the worst frame from a buy zone's payment to a second after it.
//
// The last line ("row|...") holds the figures for scripts/bench.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "platform/nav/Navigation.h"
#include "support/Args.h"
#include "support/CountingAllocator.h"
#include "support/FrameKinds.h"
#include "units/Bot.h"
#include "weapons/Bullet.h"
#if ARMYBASE_LEVELS_BENCH_WINDOW
#include "platform/render/WindowedApp.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

struct Options {
    int level = 1;
    std::uint32_t seed = 1;
    float bound = 15.0f * 60.0f;  // seconds of game time, as armybase --levels allows a level
    bool window = false;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long n = 0;
        if (a == "--window") {
            o.window = true;
            continue;
        }
        if (i + 1 >= argc || !bench::ParseLong(argv[++i], n)) return false;
        if (a == "--level" && n >= 1) o.level = static_cast<int>(n);
        else if (a == "--seed" && n >= 0) o.seed = static_cast<std::uint32_t>(n);
        else if (a == "--bound" && n > 0) o.bound = static_cast<float>(n);
        else return false;
    }
    return true;
}

// Soldiers of both sides in play (active objects with a soldier hub, the
// wounded included) plus projectiles in flight (active root objects with a
// Bullet: shots are copied to the scene's top level). Inactive subtrees,
// where the pools park their copies, are not entered. No allocation.
class BattleCount {
public:
    explicit BattleCount(platform::World& world) : world_(world) {}
    struct Counted {
        int soldiers = 0;
        int projectiles = 0;
        int Total() const { return soldiers + projectiles; }
    };
    Counted Count() const {
        Counted n;
        for (platform::GameObject* root : world_.Roots()) {
            if (!root->ActiveSelf()) continue;
            const Bullet* shot = root->GetComponent<Bullet>();
            if (shot && shot->IsActiveAndEnabled()) ++n.projectiles;
            else n.soldiers += Soldiers(*root);
        }
        return n;
    }

private:
    static int Soldiers(const platform::GameObject& go) {
        if (const Bot* bot = go.GetComponent<Bot>()) return bot->IsActiveAndEnabled() ? 1 : 0;
        int n = 0;
        for (const platform::Transform* child : go.GetTransform()->Children()) {
            const platform::GameObject& c = *child->GetGameObject();
            if (c.ActiveSelf()) n += Soldiers(c);
        }
        return n;
    }
    platform::World& world_;
};

struct Figures {
    std::string scene;
    long frames = 0;
    double simulated = 0.0;  // s
    double frameWall = 0.0;  // s, the level's frames
    double levelWall = 0.0;  // s, Game made to the level's last frame
    double p50 = 0, p99 = 0, max = 0;
    int peakCount = 0;
    BattleCount::Counted atPeak;  // the first frame with the highest count
    long peakFrames = 0;
    double peakP50 = 0, peakP99 = 0, peakMax = 0;
    bench::KindTally load{"load"}, first{"first use"}, steady{"steady"};
    int unlocks = 0;         // buy zones paid off during the level
    double unlockMax = 0.0;  // us, the worst frame from a payment to kUnlockFrames after it
    double bakeMillis = 0.0;
    double loadMillis = 0.0;
    double firstFrameMillis = 0.0;
    double rssMiB = 0.0;
};

// What a zone unlocks (buildings shown, navmesh tiles rebuilt a few a
// frame) may take some frames after the payment: a second of them is watched.
constexpr std::size_t kUnlockFrames = 60;

double UnlockMax(const std::vector<std::size_t>& unlocks, const std::vector<double>& micros) {
    double worst = 0.0;
    for (const std::size_t at : unlocks)
        for (std::size_t i = at; i < std::min(micros.size(), at + kUnlockFrames + 1); ++i) worst = std::max(worst, micros[i]);
    return worst;
}

double PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

GameOptions OptionsFor(const Options& o, const std::filesystem::path& dataDir) {
    GameOptions options;
    options.dataDir = dataDir;
    options.startScene = "Level_" + std::to_string(o.level);
    options.seed = o.seed;
    options.newGame = true;
    options.printSceneLoads = false;
    return options;
}

// Plays the level; throws when it cannot be loaded or is not finished within the bound.
Figures PlayLevel(const Options& o, const std::filesystem::path& dataDir) {
    Figures f;
    f.scene = "Level_" + std::to_string(o.level);
    const auto made = Clock::now();
    auto game = std::make_unique<Game>(OptionsFor(o, dataDir));
    bench::FrameWatch watch(*game);

    const auto loadAllocations = bench::Allocations();
    const auto startedAt = Clock::now();
    game->Start();
    f.loadMillis = MillisSince(startedAt);
    f.load.Add(bench::Allocations() - loadAllocations, f.loadMillis * 1000.0);
    if (game->Scenes().ActiveSceneName() != f.scene)
        throw std::runtime_error("the game started in " + game->Scenes().ActiveSceneName() + ", not " + f.scene);
    if (const auto* nav = game->GetWorld().Get<platform::Navigation>()) f.bakeMillis = nav->LoadBakeMillis();

    Autoplay bot(*game, [](const std::string&) {});  // its lines are the game's business, not the bench's
    const BattleCount battle(game->GetWorld());
    platform::World& world = game->GetWorld();
    const double simStart = world.GetTime().time;

    // An hour of game time at most; the storage is kept out of the frames.
    const auto most = static_cast<std::size_t>(static_cast<double>(o.bound) * 60.0) + 1;
    std::vector<double> micros;
    std::vector<BattleCount::Counted> counts;
    micros.reserve(most);
    counts.reserve(most);
    for (bench::KindTally* k : {&f.first, &f.steady}) k->micros.reserve(most);
    double simEnd = simStart;
    // Frames in which a buy zone was paid off; the bot counts paid zones
    // before each frame, so a frame's payment shows one frame later.
    std::vector<std::size_t> unlocks;
    int zonesBefore = bot.ZonesUnlocked();
    const int loadsAtStart = watch.Loads();
    while (!bot.SceneDone()) {
        if (world.GetTime().time - simStart > static_cast<double>(o.bound))
            throw std::runtime_error(f.scene + " was not finished within " + std::to_string(static_cast<int>(o.bound)) +
                                     " s simulated; the bot: " + bot.CurrentGoal());
        watch.Begin();
        bot.BeforeFrame();
        game->Step();
        const bench::Frame frame = watch.End();
        // The next scene loaded: this frame belongs to it, and the level is over.
        if (watch.Loads() != loadsAtStart) break;
        if (f.frames == 0) f.firstFrameMillis = MillisSince(made);
        ++f.frames;
        simEnd = world.GetTime().time;
        f.frameWall += frame.micros / 1e6;
        micros.push_back(frame.micros);
        counts.push_back(battle.Count());
        if (bot.ZonesUnlocked() > zonesBefore && micros.size() >= 2) unlocks.push_back(micros.size() - 2);
        zonesBefore = bot.ZonesUnlocked();
        if (frame.kind == bench::FrameKind::FirstUse) f.first.Add(frame.allocations, frame.micros);
        else f.steady.Add(frame.allocations, frame.micros);
        if (game->Scenes().ActiveSceneName() != f.scene) break;
    }
    f.levelWall = std::chrono::duration<double>(Clock::now() - made).count();
    f.simulated = simEnd - simStart;

    for (const BattleCount::Counted& c : counts)
        if (c.Total() > f.atPeak.Total()) f.atPeak = c;
    f.peakCount = f.atPeak.Total();
    std::vector<double> peak;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (10 * counts[i].Total() >= 9 * f.peakCount) peak.push_back(micros[i]);
    f.peakFrames = static_cast<long>(peak.size());
    f.peakP50 = bench::Percentile(peak, 0.5);
    f.peakP99 = bench::Percentile(peak, 0.99);
    f.peakMax = peak.empty() ? 0.0 : peak.back();
    const std::vector<double> unsorted = micros;
    f.p50 = bench::Percentile(micros, 0.5);
    f.p99 = bench::Percentile(micros, 0.99);
    f.max = micros.empty() ? 0.0 : micros.back();
    f.unlocks = static_cast<int>(unlocks.size());
    f.unlockMax = UnlockMax(unlocks, unsorted);
    f.rssMiB = PeakRssMiB();
    return f;
}

void Report(const Options& o, const Figures& f) {
    const double speed = f.frameWall > 0 ? f.simulated / f.frameWall : 0.0;
    std::printf("levels_bench: %s, seed %u: finished after %ld frames, %.1f s simulated\n", f.scene.c_str(), o.seed,
                f.frames, f.simulated);
    std::printf("  speed: %.0f s simulated per wall s of frames (%.3f s wall); the level %.3f s wall with its load\n",
                speed, f.frameWall, f.levelWall);
    std::printf("  frame us: p50 %.1f, p99 %.1f, max %.1f\n", f.p50, f.p99, f.max);
    std::printf("  peak: %d soldiers and projectiles at most (first reached with %d soldiers, %d projectiles);"
                " %ld frames at >= 90 %% of that: us p50 %.1f, p99 %.1f, max %.1f\n",
                f.peakCount, f.atPeak.soldiers, f.atPeak.projectiles, f.peakFrames, f.peakP50, f.peakP99, f.peakMax);
    for (const bench::KindTally* k : {&f.load, &f.first, &f.steady})
        std::printf("  allocations, %-9s frames: %6ld frames, %8llu allocations, %.2f per frame, max %llu, %ld frames allocating\n",
                    k->name, k->frames, static_cast<unsigned long long>(k->allocations), k->PerFrame(),
                    static_cast<unsigned long long>(k->maxAllocations), k->framesAllocating);
    std::printf("  zone unlocks: %d; worst frame from a payment to %zu frames after it: %.1f us\n", f.unlocks,
                kUnlockFrames, f.unlockMax);
    std::printf("  navmesh bake at load: %.2f ms\n", f.bakeMillis);
    std::printf("  load: %.1f ms; start (Game made) to the end of the first frame: %.1f ms\n", f.loadMillis,
                f.firstFrameMillis);
    std::printf("  peak resident set: %.1f MiB\n", f.rssMiB);
    // level|sim-s per wall-s|p50|p99|max|peak p50|p99|max|peak count|peak frames|allocs per steady frame|
    // steady frames allocating|steady frames|max in a steady frame|first-use frames|bake ms|load ms|first frame ms|RSS MiB|
    // frames' wall s|simulated s|zone unlocks|worst frame after an unlock us
    std::printf("row|%s|%.0f|%.1f|%.1f|%.1f|%.1f|%.1f|%.1f|%d|%ld|%.3f|%ld|%ld|%llu|%ld|%.2f|%.1f|%.1f|%.1f|%.3f|%.1f|%d|%.1f\n",
                f.scene.c_str(), speed, f.p50, f.p99, f.max, f.peakP50, f.peakP99, f.peakMax, f.peakCount,
                f.peakFrames, f.steady.PerFrame(), f.steady.framesAllocating, f.steady.frames,
                static_cast<unsigned long long>(f.steady.maxAllocations), f.first.frames, f.bakeMillis, f.loadMillis,
                f.firstFrameMillis, f.rssMiB, f.frameWall, f.simulated, f.unlocks, f.unlockMax);
}

#if ARMYBASE_LEVELS_BENCH_WINDOW
// Game made to the end of the first frame shown in a window: the step of the
// second frame comes right after the first was rendered and presented.
double WindowFirstFrameMillis(const Options& o, const std::filesystem::path& dataDir) {
    const auto made = Clock::now();
    Game game(OptionsFor(o, dataDir));
    game.Start();
    std::optional<double> firstFrame;
    int steps = 0;
    platform::WindowedOptions windowed;
    windowed.frames = 2;
    platform::RunWindowed(
        game.GetWorld(),
        [&](float dt) {
            if (++steps == 2) firstFrame = MillisSince(made);
            game.Step(dt);
        },
        windowed);
    game.Quit();
    if (!firstFrame) throw std::runtime_error("the window closed before its second frame");
    return *firstFrame;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--level N] [--seed S] [--bound SECONDS] [--window]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("armybase_levels_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    int rc = 0;
    try {
        if (o.window) {
#if ARMYBASE_LEVELS_BENCH_WINDOW
            std::printf("window: Level_%d, start (Game made) to the end of the first frame: %.1f ms\n", o.level,
                        WindowFirstFrameMillis(o, dataDir));
#else
            throw std::runtime_error("built without the renderer: no window");
#endif
        } else {
            Report(o, PlayLevel(o, dataDir));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "levels_bench: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return rc;
}
