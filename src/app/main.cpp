// armybase: the game's entry point. Reads the command line (CommandLine.h)
// and runs the game in a window when a display is there and --headless is not
// given, otherwise headless (a fixed frame time, so the same seed gives the
// same run). Every run first says where its progress is kept.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DataCheck.h"
#include "app/ErrorScreen.h"
#include "app/Game.h"
#include "app/InputScript.h"
#include "app/LevelTally.h"
#include "app/TraceHash.h"
#include "app/replay/InputRecorder.h"
#include "app/replay/InputReplay.h"
#include "platform/base/Errors.h"
#include "platform/render/WindowedApp.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One run of the game with what drives its input: an input script, the
// autoplay bot, a recording played back, or nobody (a person at the window);
// the level tally watches, a recorder writes the input down.
struct Run {
    std::optional<InputScript> script;
    std::optional<replay::InputReplay> replaying;
    std::filesystem::path scratch;  // the replay's own data folder, removed at the end
    std::unique_ptr<Game> game;
    std::unique_ptr<replay::InputRecorder> recorder;
    std::optional<Autoplay> bot;
    std::optional<LevelTally> tally;
    int traceEvery = 0;  // --trace-hash
    std::uint64_t frame = 0;

    Run(const CommandLine& cl, bool windowed) : traceEvery(cl.traceHash) {
        // Read the script first: a broken one stops the run before the game starts.
        if (!cl.inputScript.empty()) {
            script = InputScript::Load(cl.inputScript);
            script->SetOutput(PrintLine);
        }
        GameOptions options = cl.game;
        if (!cl.replay.empty()) options = StartReplay(cl, options);
        game = std::make_unique<Game>(options);
        PrintLine(game->ProgressLine());
        if (replaying) PrintLine(replaying->Describe());
        if (!cl.record.empty()) recorder = std::make_unique<replay::InputRecorder>(*game, cl.record.string(), windowed);
        game->Start();
        if (replaying) replaying->Attach(*game);
        tally.emplace(*game, PrintLine);
        if (cl.autoplay) {
            bot.emplace(*game);
            if (cl.levels > 0) {
                // One voice for a long run: the tally's lines, with the bot's goal.
                tally->SetProgressEvery(30.0f);
                tally->SetProgressDetail([this] { return "the bot: " + bot->CurrentGoal(); });
            } else {
                bot->SetProgressEvery(10.0f);
            }
        }
    }
    ~Run() {
        // Everything that listens to the game goes before it.
        recorder.reset();
        bot.reset();
        tally.reset();
        replaying.reset();
        game.reset();
        if (!scratch.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        }
    }

    /// The recording, and a data folder holding the progress it started from.
    GameOptions StartReplay(const CommandLine& cl, GameOptions options) {
        replaying.emplace(replay::LoadRecording(cl.replay.string()));
        if (options.dataDir.empty()) {
            scratch = std::filesystem::temp_directory_path() / ("armybase-replay-" + std::to_string(::getpid()));
            std::filesystem::remove_all(scratch);
            options.dataDir = scratch;
        } else if (std::filesystem::exists(options.dataDir / platform::SqliteSettingsStore::kFileName)) {
            throw platform::DataError("--replay: " + options.dataDir.string() +
                                      " holds saved progress; a replay starts from the progress it recorded: give "
                                      "an empty folder, or none");
        }
        options.newGame = false;
        replay::InputReplay::PrepareDataFolder(options.dataDir.string(), replaying->Header());
        return replaying->Options(options);
    }

    /// One frame: this frame's input first, then the world.
    void Frame(float dt) {
        if (recorder) recorder->BeginFrame();
        if (replaying) dt = replaying->BeforeFrame();
        if (script) script->BeforeFrame(game->GetWorld(), dt);
        if (bot) bot->BeforeFrame();
        if (recorder) recorder->WillStep(dt);
        game->Step(dt);
        if (recorder) recorder->AfterStep();
        if (replaying) replaying->AfterStep();
        tally->AfterFrame();
        ++frame;
        if (traceEvery > 0 && frame % static_cast<std::uint64_t>(traceEvery) == 0)
            PrintLine(TraceLine(game->GetWorld(), frame));
    }
    /// The bot is done with the scene, the script has run its last step, or
    /// the recording its last frame.
    bool Finished() const {
        return (bot && bot->SceneDone()) || (script && script->Done()) || (replaying && replaying->Done());
    }
};

// Quits the game; a run whose progress could not be written ends with an
// error, not as a success.
bool SavedAtQuit(Game& game) {
    if (game.Quit()) return true;
    std::fprintf(stderr,
                 "armybase: error: progress could not be saved in the data folder; what changed since the settings "
                 "store's first \"cannot write\" warning is lost\n");
    return false;
}

int RunInWindow(CommandLine cl) {
    try {
        cl.game.audioDevice = !cl.mute;
        Run run(cl, true);
        platform::WindowedOptions windowed;
        windowed.screenshot = cl.screenshot;
        windowed.frames = cl.frames.value_or(0);  // 0: until the player quits
        // A script or the bot plays along in a window too (staged screenshots, demos).
        const int rc = platform::RunWindowed(run.game->GetWorld(), [&run](float dt) { run.Frame(dt); }, windowed);
        if (run.bot) run.bot->ReportSummary();
        if (!cl.soundLog.empty() && !run.game->WriteSoundLog(cl.soundLog))
            std::fprintf(stderr,
                         "armybase: --sound-log: no cues recorded while the sound device played (add --mute), or %s "
                         "cannot be written\n",
                         cl.soundLog.c_str());
        if (!SavedAtQuit(*run.game)) return 1;
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "armybase: error: %s\n", e.what());
        // Someone who started the game from a desktop sees no console: the
        // reason goes on screen, for as long as the run would have lasted
        // (until the player closes it, --frames, or the --screenshot's frames).
        platform::WindowedOptions screen;
        screen.frames = cl.frames.value_or(0);
        screen.screenshot = cl.screenshot;
        if (!ShowErrorScreen(e.what(), screen) && cl.screenshot.empty() && !cl.frames)
            platform::ShowErrorMessage("Army Base cannot start", e.what());
        return 1;
    }
}

// --levels: the run ends once the tally counts N levels, or fails on the
// first level that takes longer than its bound.
struct LevelsGoal {
    int wanted = 0;
    float bound = CommandLine::kLevelBound;  // seconds of game time per level
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();  // wall time, for the summary
    std::string failure;

    bool Reached(const Run& run) const { return static_cast<int>(run.tally->Finished().size()) >= wanted; }
    bool OverBound(const Run& run) {
        if (run.tally->SecondsInScene() <= bound) return false;
        char text[512];
        std::snprintf(text, sizeof text,
                      "--levels: %s was not finished within %.0f s simulated (level %zu of the %d asked for): %s, "
                      "the bot: %s",
                      run.tally->CurrentScene().c_str(), static_cast<double>(bound),
                      run.tally->Finished().size() + 1, wanted, run.tally->ProgressLine().c_str(),
                      run.bot ? run.bot->CurrentGoal().c_str() : "-");
        failure = text;
        return true;
    }
    void Summary(const Run& run) const {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
        double simulated = 0.0;
        for (const LevelTally::Level& level : run.tally->Finished()) simulated += level.seconds;
        const std::size_t done = run.tally->Finished().size();
        std::printf("levels: %zu of %d finished, %.1f s simulated in %.1f s wall (%.2f s wall a level)\n", done,
                    wanted, simulated, wall, done ? wall / static_cast<double>(done) : 0.0);
    }
};

int RunHeadless(const CommandLine& cl) {
    int rc = 0;
    try {
        Run run(cl, false);
        LevelsGoal levels{cl.levels, cl.levelTimeLimit};
        const int limit = cl.HeadlessFrames();
        int frames = 0;
        while (frames < limit) {
            if (levels.wanted > 0) {
                if (levels.Reached(run) || levels.OverBound(run)) break;
            } else if (cl.EndsByItself() && run.Finished()) {
                break;
            }
            run.Frame(cl.game.frameTime);
            ++frames;
        }
        std::printf("ran %d frames headless, %.3f s simulated, in scene %s\n", frames,
                    static_cast<double>(run.game->GetWorld().GetTime().time),
                    run.game->Scenes().ActiveSceneName().c_str());
        if (run.script) PrintLine(run.script->Done() ? "input: script done" : "input: script not done when the run stopped");
        if (run.bot && levels.wanted == 0) run.bot->ReportSummary();
        if (levels.wanted > 0) {
            levels.Summary(run);
            if (!levels.failure.empty()) {
                std::fprintf(stderr, "armybase: %s\n", levels.failure.c_str());
                rc = 1;
            } else if (!levels.Reached(run)) {
                std::fprintf(stderr, "armybase: --levels: the run stopped (--frames) before %d levels were finished\n",
                             levels.wanted);
                rc = 1;
            }
        }
        if (run.recorder) {
            run.recorder->Finish();
            PrintLine("record: " + std::to_string(run.recorder->Frames()) + " frames written to " + cl.record.string());
        }
        if (run.replaying) {
            if (const auto& divergence = run.replaying->Divergence()) {
                std::fprintf(stderr, "armybase: --replay: the replay parted from the recorded run at %s\n",
                             divergence->c_str());
                rc = 1;
            } else {
                PrintLine("replay: " + std::to_string(run.replaying->Frames()) + " frames replayed, " +
                          std::to_string(run.replaying->Recorded().checks.size()) + " checks and " +
                          std::to_string(run.replaying->Recorded().scenes.size()) + " scene loads as recorded");
            }
        }
        if (!cl.soundLog.empty() && !run.game->WriteSoundLog(cl.soundLog)) {
            std::fprintf(stderr, "armybase: --sound-log: %s cannot be written\n", cl.soundLog.c_str());
            return 1;
        }
        if (!SavedAtQuit(*run.game)) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "armybase: error: %s\n", e.what());
        return 1;
    }
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    if (std::optional<int> exitCode = ParseCommandLine(argc, argv, cl)) return *exitCode;

    if (cl.listScenes) {
        try {
            std::fputs(SceneListing(cl.game.assets.empty() ? Game::DefaultAssetsFolder() : cl.game.assets).c_str(),
                       stdout);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "armybase: error: %s\n", e.what());
            return 1;
        }
    }
    if (cl.checkData) {
        try {
            return DataCheck(cl.game.assets.empty() ? Game::DefaultAssetsFolder() : cl.game.assets).Run() ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "armybase: error: %s\n", e.what());
            return 1;
        }
    }
    if (!cl.headless && platform::Window::DisplayAvailable()) return RunInWindow(cl);
    if (!cl.screenshot.empty()) {
        std::fprintf(stderr, "armybase: --screenshot needs a display (DISPLAY or WAYLAND_DISPLAY), e.g. under xvfb-run\n");
        return 2;
    }
    if (!cl.headless) std::fprintf(stderr, "armybase: no display found, running headless\n");
    return RunHeadless(cl);
}
