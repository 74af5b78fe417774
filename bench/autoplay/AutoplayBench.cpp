// Cost of the autoplay bot on the sandbox: one frame of game plus bot, and
// the bot's BeforeFrame alone, over the first simulated minute, while the
// bot is busy with its goals.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "app/Game.h"

namespace {

struct SandboxRun {
    explicit SandboxRun(const std::string& tag)
        : dataDir(std::filesystem::temp_directory_path() /
                  ("armybase_autoplay_bench_" + tag + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dataDir);
        GameOptions options;
        options.dataDir = dataDir;
        options.startScene = "Sandbox";
        options.seed = 1;
        options.printSceneLoads = false;
        game = std::make_unique<Game>(options);
        game->Start();
        bot = std::make_unique<Autoplay>(*game, [](const std::string&) {});
        // Past the start-up, into the collecting and paying.
        for (int i = 0; i < 120; ++i) Frame();
    }
    ~SandboxRun() {
        bot.reset();
        game.reset();
        std::filesystem::remove_all(dataDir);
    }
    void Frame() {
        bot->BeforeFrame();
        game->Step();
    }

    std::filesystem::path dataDir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Autoplay> bot;
};

void BM_SandboxFrameWithAutoplay(benchmark::State& state) {
    SandboxRun run("frame");
    for (auto _ : state) run.Frame();
}
// One simulated minute from the start: collecting, paying, fetching, selling.
BENCHMARK(BM_SandboxFrameWithAutoplay)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);

void BM_AutoplayBeforeFrame(benchmark::State& state) {
    SandboxRun run("bot");
    for (auto _ : state) {
        run.bot->BeforeFrame();
        state.PauseTiming();
        run.game->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoplayBeforeFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
