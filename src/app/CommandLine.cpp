/*
 * Turns argv into a CommandLine, works out how many frames a headless run may take, and lists the
 * scenes of an assets folder. CLI11 writes most options straight into the caller's struct. The
 * frame count, the seed and the level time limit go through locals and are copied over only when
 * they were given. After a successful parse come the rules that span several options, such as
 * --levels switching on the bot and headless mode. HeadlessFrames reads the outcome, so it is to
 * be asked after parsing.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/data/AssetCache.h"
#include "platform/data/SceneManager.h"

namespace {

// Whole numbers from 0 to `max`, as digits only: CLI11's own checks answer
// "abc" with a conversion error and -1 with a range of 309 digits.
// `unit` names what is counted ("frames"), or is empty.
CLI::Validator WholeNumber(const std::string& unit, std::uint64_t max) {
    // CLI11 takes an empty returned string as "accepted" and any other text as the error message
    // to print after the option's name.
    return CLI::Validator(
        [unit, max](std::string& text) -> std::string {
            // The empty check is needed because all_of is true for an empty range, so "" would
            // otherwise count as digits.
            const bool digits = !text.empty() &&
                                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) return "expected a whole number" + (unit.empty() ? "" : " of " + unit) + ", got '" + text + "'";
            // Leading zeros do not count towards the length: "007" gives first = 2 and one
            // significant digit. For "000" the search finds nothing, and min turns npos into the
            // size 3, so no significant digit is left.
            const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
            // Any 19-digit number fits into 64 bits, so the length test must stand before stoull,
            // which throws on a value too large. A number of 309 digits is refused here without
            // being converted.
            if (text.size() - first > 19 || std::stoull(text) > max)
                return "expected at most " + std::to_string(max) + (unit.empty() ? "" : " " + unit) + ", got '" +
                       text + "'";
            return {};
        },
        "");
}

constexpr const char* kFramesHelp =
    "How many frames to run, then stop. Headless: 3600 (one simulated minute at 60 frames a second); "
    "with --autoplay until the bot is done, with --input-script until the script has run, each at most "
    "an hour of game time. In a window: until you quit (Escape or closing the window); "
    "60 with --screenshot";

}  // namespace

int CommandLine::HeadlessFrames() const {
    // This tests whether --frames was given, not its value: --frames 0 returns 0, and --frames 100
    // also caps a --levels run.
    if (frames) return *frames;
    // Every level within its bound; the run stops at the first that is not.
    if (levels > 0) return std::numeric_limits<int>::max();
    // EndsByItself is true for the bot, a script or a replay; the limit is then 60 * 60 * 60 =
    // 216000 frames instead of 3600.
    return EndsByItself() ? kLongestUnattended : kDefaultHeadlessFrames;
}

// Options are written into `out` while parsing goes on, so after an exit code has been returned
// its contents may be half filled and should not be used.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
    CLI::App app{"Army Base: build up an army base, hold the trenches, capture the enemy's."};
    app.add_flag("--headless", out.headless, "Run without a window (the default when there is no display)");
    // A local, because 0 is a valid --frames value: only the option itself can tell "not given"
    // from "0", and out.frames has to stay empty in the first case.
    int frames = 0;
    auto* framesOption = app.add_option("--frames", frames, kFramesHelp)
                             ->check(WholeNumber("frames", std::numeric_limits<int>::max()))
                             ->type_name("N");
    app.add_option("--data-dir", out.game.dataDir,
                   "Folder of the saved progress (settings.db); default $XDG_DATA_HOME/armybase, "
                   "else ~/.local/share/armybase")
        ->type_name("DIR");
    app.add_flag("--new-game", out.game.newGame,
                 "Start from no saved progress; the old settings.db is kept beside it as "
                 "settings.db.before-new-game-<UTC time>");
    app.add_option("--scene", out.game.startScene,
                   "Start in this scene instead of the start-up scene (see --list-scenes)")
        ->type_name("NAME");
    app.add_flag("--list-scenes", out.listScenes, "Print the scene names --scene takes, and stop");
    app.add_flag("--check-data", out.checkData,
                 "Check the assets folder (every scene and template loads; every level's navmesh bakes and "
                 "reaches its zones; enemy pools, buy zone guids, upgrade station IDs), print what it finds "
                 "and stop; exit code 1 when something is wrong");
    std::uint32_t seed = 0;
    auto* seedOption = app.add_option("--seed", seed, "Seed of the random generator (a run with the same seed, "
                                                      "scene and input plays the same headless)")
                           ->check(WholeNumber("", std::numeric_limits<std::uint32_t>::max()))
                           ->type_name("N");
    app.add_option("--assets", out.game.assets, "Assets folder (default: $ARMYBASE_ASSETS, else the source tree's)")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    // The pointer is kept so that the bot, --levels and --replay below can exclude the script;
    // each of them is another source of input for the run.
    auto* scriptOption = app.add_option("--input-script", out.inputScript,
                                        "Play the joystick presses, clicks and waits of this JSON file "
                                        "(format in src/app/InputScript.h), printing each step as it starts")
                            ->type_name("FILE");
    app.add_flag("--autoplay", out.autoplay,
                 "A bot plays through the on-screen joystick and buttons, printing its progress every "
                 "10 simulated seconds and a summary at the end")
        ->excludes(scriptOption);
    app.add_option("--screenshot", out.screenshot,
                   "Render in a window (a display is needed; xvfb-run gives one) and save the last frame as PNG")
        ->type_name("FILE");
    app.add_flag("--mute", out.mute, "Open no sound device (the cues are recorded instead, see --sound-log)");
    app.add_option("--sound-log", out.soundLog,
                   "At the end, write the cues heard, one line each with its frame (not with the sound device)")
        ->type_name("FILE");
    app.add_option("--trace-hash", out.traceHash,
                   "Every N frames print 'trace frame F hash H soldiers S': a hash of every soldier's position, "
                   "state and health, the wallet and the stacks (two runs of the same seed give the same lines)")
        ->check(WholeNumber("frames", std::numeric_limits<int>::max()))
        ->type_name("N");
    // WholeNumber lets 0 through, since it checks only the upper bound; the zero is refused after
    // the parse.
    auto* levelsOption =
        app.add_option("--levels", out.levels,
                       "Headless: the autoplay bot plays N levels in a row from the stored progress, one line per "
                       "finished level and a progress line every 30 simulated seconds, then the run ends (exit 0); "
                       "exit 1 when a level is not finished within 15 simulated minutes")
            ->check(WholeNumber("levels", 100000))
            ->type_name("N")
            ->excludes(scriptOption);
    int levelSecondsLimit = 0;
    auto* limitOption = app.add_option("--level-time-limit", levelSecondsLimit,
                                       "With --levels: the simulated seconds a level may take (default 900)")
                            ->check(WholeNumber("seconds", 86400))
                            ->type_name("SECONDS")
                            ->needs(levelsOption);
    auto* recordOption = app.add_option("--record", out.record,
                                        "Write every input of the run (pointer and key events per frame, the seed, "
                                        "the scenes, the saved progress it starts from) to FILE, for --replay")
                             ->type_name("FILE");
    // The bot is excluded by name because no pointer to its flag was kept. CLI11 looks the name up
    // at once and throws when it is unknown, so --autoplay must be registered above this.
    app.add_option("--replay", out.replay,
                   "Play the input recorded in FILE back headless, frame for frame from the recorded start, in a "
                   "scratch data folder, and check the run against the recording (exit 1 where it differs)")
        ->type_name("FILE")
        ->excludes(scriptOption)
        ->excludes(levelsOption)
        ->excludes(recordOption)
        ->excludes("--autoplay");
    try {
        // --help arrives as an exception too: CLI11 derives it from ParseError, and app.exit
        // prints the help and returns 0 for it.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*framesOption) out.frames = frames;
    // Without the option, levelTimeLimit keeps the struct's own default, kLevelBound (900
    // seconds); the local's 0 never reaches it.
    if (*limitOption) out.levelTimeLimit = static_cast<float>(levelSecondsLimit);
    // out.levels is also 0 when the option is absent, so the option has to be asked as well.
    if (*levelsOption && out.levels == 0) {
        std::fprintf(stderr, "--levels: expected at least 1 level\nRun with --help for more information.\n");
        return 2;
    }
    if (out.levels > 0 || !out.replay.empty()) out.headless = true;
    // Set after the parse, where the exclusion between --autoplay and --input-script no longer
    // acts; that is why --levels excludes the script itself.
    if (out.levels > 0) out.autoplay = true;
    if (*seedOption) out.game.seed = seed;
    return std::nullopt;
}

std::string SceneListing(const std::filesystem::path& assets) {
    platform::AssetCache cache(assets);
    const std::vector<std::string> list = platform::SceneManager::ReadSceneList(cache);
    std::string text = "scene list (build order; the first opens at start):\n";
    for (std::size_t i = 0; i < list.size(); ++i) text += "  " + std::to_string(i) + "  " + list[i] + "\n";
    std::vector<std::string> others;
    // With the error code, a missing scenes folder gives an empty walk instead of an exception,
    // and the text then holds the scene list alone.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "scenes", ec)) {
        const std::filesystem::path& file = entry.path();
        const std::string name = file.stem().string();
        // scenes.json lies among the scenes but is the list itself, so it must not be offered as
        // one.
        if (file.extension() != ".json" || file.filename() == "scenes.json") continue;
        if (!platform::SceneManager::IsValidSceneName(name)) continue;
        if (std::find(list.begin(), list.end(), name) == list.end()) others.push_back(name);
    }
    // A directory walk has no defined order; sorting keeps the output the same from run to run.
    std::sort(others.begin(), others.end());
    if (!others.empty()) {
        text += "other scenes (--scene only):\n";
        for (const std::string& name : others) text += "  " + name + "\n";
    }
    return text;
}
