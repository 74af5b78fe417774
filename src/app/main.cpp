// armybase: the game's entry point. Reads the command line (CommandLine.h)
// and runs the game in a window when a display is there and --headless is not
// given, otherwise headless (a fixed frame time, so the same seed gives the
// same run). Every run first says where its progress is kept.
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
#include "app/TraceHash.h"
#include "platform/render/WindowedApp.h"

namespace {

void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One run of the game with what drives its input: an input script, the
// autoplay bot, or nobody (a person at the window).
struct Run {
    std::optional<InputScript> script;
    std::unique_ptr<Game> game;
    std::optional<Autoplay> bot;
    int traceEvery = 0;  // --trace-hash
    std::uint64_t frame = 0;

    explicit Run(const CommandLine& cl) : traceEvery(cl.traceHash) {
        // Read the script first: a broken one stops the run before the game starts.
        if (!cl.inputScript.empty()) {
            script = InputScript::Load(cl.inputScript);
            script->SetOutput(PrintLine);
        }
        game = std::make_unique<Game>(cl.game);
        PrintLine(game->ProgressLine());
        game->Start();
        if (cl.autoplay) {
            bot.emplace(*game);
            bot->SetProgressEvery(10.0f);
        }
    }
    /// One frame: this frame's input first, then the world.
    void Frame(float dt) {
        if (script) script->BeforeFrame(game->GetWorld(), dt);
        if (bot) bot->BeforeFrame();
        game->Step(dt);
        ++frame;
        if (traceEvery > 0 && frame % static_cast<std::uint64_t>(traceEvery) == 0)
            PrintLine(TraceLine(game->GetWorld(), frame));
    }
    /// The bot is done with the scene, or the script has run its last step.
    bool Finished() const { return (bot && bot->SceneDone()) || (script && script->Done()); }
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
        Run run(cl);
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

int RunHeadless(const CommandLine& cl) {
    try {
        Run run(cl);
        const int limit = cl.HeadlessFrames();
        int frames = 0;
        while (frames < limit && !(cl.EndsByItself() && run.Finished())) {
            run.Frame(cl.game.frameTime);
            ++frames;
        }
        std::printf("ran %d frames headless, %.3f s simulated, in scene %s\n", frames,
                    static_cast<double>(run.game->GetWorld().GetTime().time),
                    run.game->Scenes().ActiveSceneName().c_str());
        if (run.script) PrintLine(run.script->Done() ? "input: script done" : "input: script not done when the run stopped");
        if (run.bot) run.bot->ReportSummary();
        if (!cl.soundLog.empty() && !run.game->WriteSoundLog(cl.soundLog)) {
            std::fprintf(stderr, "armybase: --sound-log: %s cannot be written\n", cl.soundLog.c_str());
            return 1;
        }
        if (!SavedAtQuit(*run.game)) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "armybase: error: %s\n", e.what());
        return 1;
    }
    return 0;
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
