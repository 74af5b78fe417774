#pragma once
// `--replay FILE`: plays a recording (Recording.h) back through the same
// input path the run took (the UI's EventSystem and Input), frame by frame
// with the recorded frame times, from the recorded seed, start scene and
// saved progress, and checks the replay against the recording's scene loads
// and hashes as it goes.
//
//     replay::InputReplay replay(replay::LoadRecording(file));
//     replay::InputReplay::PrepareDataFolder(folder, replay.Header());   // a fresh folder
//     Game game(replay.Options(options));  game.Start();  replay.Attach(game);
//     while (!replay.Done()) { const float dt = replay.BeforeFrame(); game.Step(dt); replay.AfterStep(); }
//     if (replay.Divergence()) ...
#include <optional>
#include <string>

#include "app/replay/Recording.h"

class Game;
struct GameOptions;

namespace replay {

class InputReplay {
public:
    explicit InputReplay(Recording recording);
    ~InputReplay();
    InputReplay(const InputReplay&) = delete;
    InputReplay& operator=(const InputReplay&) = delete;

    const replay::Header& Header() const { return recording_.header; }
    const Recording& Recorded() const { return recording_; }
    /// `base` with the recorded seed and start scene.
    GameOptions Options(GameOptions base) const;
    /// Writes the recorded saved progress into a new store in `folder`
    /// (which must hold none yet).
    static void PrepareDataFolder(const std::string& folder, const replay::Header& header);

    /// Starts following `game` (after its Start()).
    void Attach(Game& game);
    bool Done() const { return entry_ >= recording_.frames.size(); }
    /// Feeds the coming frame's input; returns the frame time to step it with.
    float BeforeFrame();
    /// Compares the game with the recording's check for this frame, if any.
    void AfterStep();

    /// Frames replayed so far.
    std::uint64_t Frames() const { return next_; }
    /// The first difference from the recorded run: "frame 1200: hash 1f.. where the run had 3a..".
    const std::optional<std::string>& Divergence() const { return divergence_; }
    /// "replay: 5400 frames (90.0 s) of a run in a window, from Level_2 ..." for the first line.
    std::string Describe() const;

private:
    void OnSceneLoaded(const std::string& name, int index);
    void Feed(const std::vector<InputEvent>& events);
    void SyncScreen();
    void Diverged(const std::string& what);

    Recording recording_;
    Game* game_ = nullptr;
    std::size_t entry_ = 0;       ///< the recording's frame entry being replayed
    std::uint64_t repeated_ = 0;  ///< times that entry was replayed so far
    std::uint64_t next_ = 0;      ///< frames replayed
    std::size_t nextCheck_ = 0;
    std::size_t nextScene_ = 0;
    glm::vec2 screen_{0.0f};
    std::optional<std::string> divergence_;
};

}  // namespace replay
