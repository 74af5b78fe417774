#pragma once
// The armybase command line: what each option means, its defaults, and short
// messages for values that make no sense ("--frames: expected a whole number
// of frames, got 'abc'"). `armybase --help` prints the same texts.
//
//     CommandLine cl;
//     if (auto exitCode = ParseCommandLine(argc, argv, cl)) return *exitCode;
#include <filesystem>
#include <optional>
#include <string>

#include "app/Game.h"

struct CommandLine {
    /// Seconds of game time a level of --levels may take by default: 15 minutes.
    static constexpr float kLevelBound = 15.0f * 60.0f;

    GameOptions game;
    bool headless = false;
    /// --frames when given; otherwise the mode decides (FramesToRun).
    std::optional<int> frames;
    std::filesystem::path inputScript;
    bool autoplay = false;
    std::filesystem::path screenshot;
    bool listScenes = false;
    /// Check every scene, template and level of the assets folder, and stop.
    bool checkData = false;
    /// No sound device in a window (headless never opens one).
    bool mute = false;
    /// Where to write the recorded sound cues at the end; empty: nowhere.
    std::filesystem::path soundLog;
    /// Print a trace line (TraceHash.h) every this many frames; 0: never.
    int traceHash = 0;
    /// --levels: the bot plays this many levels headless, then the run ends; 0: not given.
    int levels = 0;
    /// Game time (seconds) a level of --levels may take before the run gives up on it.
    float levelTimeLimit = kLevelBound;
    /// Write every input of the run here (replay/Recording.h); empty: nowhere.
    std::filesystem::path record;
    /// Play this recording back instead of taking input; empty: no replay.
    std::filesystem::path replay;

    /// Headless frame limit: --frames, else 3600 (a simulated minute), or
    /// up to kLongestUnattended when the run ends by itself (autoplay, script).
    int HeadlessFrames() const;
    /// Whether a headless run ends when the bot is done or the script ran out.
    bool EndsByItself() const { return !frames && (autoplay || !inputScript.empty() || !replay.empty()); }

    static constexpr int kDefaultHeadlessFrames = 3600;
    /// Frames a run that ends by itself may take at most: an hour of game time.
    static constexpr int kLongestUnattended = 60 * 60 * 60;
};

/// Reads the command line into `out`. Returns the exit code when the program
/// should stop here: 0 after --help, non-zero after a message about a bad
/// option (both already printed).
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out);

/// The scene names --list-scenes prints: the scene list (build order) of the
/// assets folder, then the other scenes there that --scene can open.
std::string SceneListing(const std::filesystem::path& assets);
