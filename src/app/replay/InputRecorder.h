#pragma once
// `--record FILE`: writes a run's input down as it is played (Recording.h).
// It listens where input enters the game (the UI's EventSystem and Input,
// InputTap.h), so the window's mouse and keys, the autoplay bot and an input
// script are all recorded the same way.
//
//     InputRecorder recorder(game, file, windowed);  // after the Game, before Start()
//     game.Start();
//     each frame:  recorder.BeginFrame();  ...bot/script input...
//                  recorder.WillStep(dt); game.Step(dt); recorder.AfterStep();
//     recorder.Finish();
//
// Input that arrives before BeginFrame (the window's events, or what a step
// raised) counts as the frame's input before the screen sync; input between
// BeginFrame and WillStep as after it. Every kCheckEvery frames the recording
// takes the game's hash (RunHash), and it marks every scene load, so a replay
// can tell the first frame where it parts from the run.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/replay/Recording.h"
#include "platform/ui/InputTap.h"

class Game;

namespace platform {
class World;
}

namespace replay {

/// The game's hash for replay checks: the soldiers, wallets and stacks
/// (BattleHash) and where every player character stands.
std::uint64_t RunHash(const platform::World& world);

class InputRecorder final : public platform::InputTap {
public:
    /// Writes the file's header: the seed and start scene of `game`'s
    /// options and the saved progress it opened. Throws DataError when the
    /// file cannot be written.
    InputRecorder(Game& game, const std::string& path, bool windowed);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void BeginFrame() { afterSync_ = true; }
    /// Writes the frame's record; call right before game.Step(frameTime).
    void WillStep(float frameTime);
    /// Takes the check hash when one is due; call right after the step.
    void AfterStep();
    /// Writes the end record and closes the file (the destructor does too).
    void Finish();

    std::uint64_t Frames() const { return frames_; }

    static constexpr int kCheckEvery = 60;

    void OnPointer(Pointer kind, glm::vec2 screenPosition, int pointerId) override;
    void OnAxis(std::string_view name, float value) override;
    void OnAxesReset() override;

private:
    void OnSceneLoaded(const std::string& name, int index);
    void Add(InputEvent event);
    void Detach();

    Game& game_;
    bool windowed_;
    std::unique_ptr<RecordingWriter> writer_;
    Frame frame_;
    bool afterSync_ = false;
    glm::vec2 screen_{0.0f};
    std::uint64_t frames_ = 0;
    bool finished_ = false;
};

}  // namespace replay
