#pragma once
// Scripted input for headless runs (`--input-script FILE`): a JSON list of
// timed steps, fed through the same pointer events a person's touches make,
// so a scripted run exercises the real joystick, steering and navmesh.
//
//     [
//       {"press": [0, 1], "seconds": 2.0},   // push the joystick up for 2 s
//       {"press": [1, 0], "seconds": 0.5},   // re-aim without lifting
//       {"release": true},                    // lift the finger
//       {"click": "UnlockButton"},            // tap the button of that object
//       {"wait": 1.5}                         // do nothing for 1.5 s
//     ]
//
// A press goes down in the middle of the joystick's touch area and drags by
// the direction times the joystick's handle radius. Steps run one after the
// other; the script is done after its last step.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/JoystickDriver.h"

namespace platform {
class World;
}

class InputScript {
public:
    struct Step {
        enum class Kind { Press, Release, Click, Wait };
        Kind kind = Kind::Wait;
        glm::vec2 direction{0.0f};  ///< Press: each component −1 … 1
        float seconds = 0.0f;       ///< Press, Wait: how long the step lasts
        std::string target;         ///< Click: name of the object with the button
    };

    /// Parses the script text; throws platform::DataError naming `source`
    /// and the step at fault.
    static InputScript Parse(const std::string& text, const std::string& source);
    static InputScript Load(const std::filesystem::path& file);

    /// Feeds the input of the coming frame into `world`'s UI; call it before
    /// each frame with that frame's time. Throws DataError when a step cannot
    /// be carried out (no joystick, no such button).
    void BeforeFrame(platform::World& world, float frameTime);
    bool Done() const { return next_ >= steps_.size() && remaining_ <= 0.0f; }
    const std::vector<Step>& Steps() const { return steps_; }

    using Output = std::function<void(const std::string& line)>;
    /// Receives a line for each step as it starts, with the game time:
    /// "input: step 2 of 6 at 0.77 s: release". Silent until set.
    void SetOutput(Output output) { output_ = std::move(output); }
    /// "press [0.00, 1.00] for 2.00 s", "release", "click 'UnlockButton'", "wait 1.50 s".
    static std::string Describe(const Step& step);

private:
    void Begin(platform::World& world, const Step& step);
    void ReleasePointer(platform::World& world);

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    float remaining_ = 0.0f;
    JoystickDriver finger_;
    Output output_;
};
