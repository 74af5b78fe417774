// armybase: the game's entry point. Parses the command line and runs the game
// in a window when a display is there and --headless is not given, otherwise
// headless (a fixed frame time, so the same seed gives the same run).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/InputScript.h"
#include "platform/render/WindowedApp.h"

namespace {

// One run of the game with what drives its input: an input script, the
// autoplay bot, or nobody (a person at the window).
struct Run {
    std::optional<InputScript> script;
    std::unique_ptr<Game> game;
    std::optional<Autoplay> bot;

    Run(const GameOptions& options, const std::filesystem::path& scriptFile, bool autoplay) {
        // Read the script first: a broken one stops the run before the game starts.
        if (!scriptFile.empty()) script = InputScript::Load(scriptFile);
        game = std::make_unique<Game>(options);
        game->Start();
        if (autoplay) bot.emplace(*game);
    }
    /// One frame: this frame's input first, then the world.
    void Frame(float dt) {
        if (script) script->BeforeFrame(game->GetWorld(), dt);
        if (bot) bot->BeforeFrame();
        game->Step(dt);
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Army Base"};
    bool headless = false;
    int frames = 3600;
    GameOptions options;
    std::uint32_t seed = 0;
    std::filesystem::path inputScriptFile;
    app.add_flag("--headless", headless, "Run without a window");
    auto* framesOption = app.add_option("--frames", frames, "Stop after this many frames (default 3600, one simulated minute)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", options.dataDir, "Folder of the saved progress (default: the user's data folder)");
    app.add_option("--scene", options.startScene, "Start in this scene instead of the start-up scene");
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator");
    app.add_option("--assets", options.assets, "Assets folder (default: $ARMYBASE_ASSETS, else the source tree's)")
        ->check(CLI::ExistingDirectory);
    auto* scriptOption = app.add_option("--input-script", inputScriptFile,
                   "Play the joystick presses, clicks and waits of this JSON file");
    bool autoplay = false;
    app.add_flag("--autoplay", autoplay, "A bot plays, through the on-screen joystick and buttons")->excludes(scriptOption);
    std::filesystem::path screenshot;
    app.add_option("--screenshot", screenshot, "Render --frames frames (default 60) in a window and save the last as PNG");
    bool mute = false;
    app.add_flag("--mute", mute, "Open no sound device (the cues are recorded instead, see --sound-log)");
    std::filesystem::path soundLog;
    app.add_option("--sound-log", soundLog, "At the end, write the cues heard, one line each with its frame (not with the sound device)");
    CLI11_PARSE(app, argc, argv);
    if (*seedOption) options.seed = seed;

    if (!headless && platform::Window::DisplayAvailable()) {
        try {
            options.audioDevice = !mute;
            Run run(options, inputScriptFile, autoplay);
            platform::WindowedOptions windowed;
            windowed.screenshot = screenshot;
            windowed.frames = *framesOption ? frames : 0;  // a window runs until the player quits
            // A script or the bot plays along in a window too (staged screenshots, demos).
            const int status = platform::RunWindowed(run.game->GetWorld(), [&run](float dt) { run.Frame(dt); }, windowed);
            if (!soundLog.empty() && !run.game->WriteSoundLog(soundLog))
                std::fprintf(stderr, "armybase: --sound-log: no cues recorded while the sound device played (add --mute), or %s cannot be written\n",
                             soundLog.c_str());
            return status;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "armybase: error: %s\n", e.what());
            // Someone who started the game from a desktop sees no console;
            // runs that stop by themselves (--frames, --screenshot) must not wait.
            if (screenshot.empty() && !*framesOption) platform::ShowErrorMessage("Army Base cannot start", e.what());
            return 1;
        }
    }
    if (!screenshot.empty()) {
        std::fprintf(stderr, "armybase: --screenshot needs a display (DISPLAY or WAYLAND_DISPLAY), e.g. under xvfb-run\n");
        return 2;
    }
    if (!headless) std::fprintf(stderr, "armybase: no display found, running headless\n");
    try {
        Run run(options, inputScriptFile, autoplay);
        for (int i = 0; i < frames; ++i) run.Frame(options.frameTime);
        std::printf("ran %d frames headless, %.3f s simulated, in scene %s\n", frames,
                    run.game->GetWorld().GetTime().time, run.game->Scenes().ActiveSceneName().c_str());
        if (!soundLog.empty() && !run.game->WriteSoundLog(soundLog)) {
            std::fprintf(stderr, "armybase: --sound-log: %s cannot be written\n", soundLog.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "armybase: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
