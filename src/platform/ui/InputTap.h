#pragma once
// An observer of the input handed to the UI: every pointer event given to the
// EventSystem and every input axis set on Input, in the order they arrive,
// whoever sends them (the window, the autoplay bot, an input script). A
// recorder listens here to write a run's input down and play it back later
// through the same calls.
//
// Only the outermost call is reported: a Click is one Click, not the press
// and release it makes, and the release a press sends for a lost one is
// part of that press.
#include <cstdint>
#include <string_view>

#include <glm/vec2.hpp>

namespace platform {

class InputTap {
public:
    enum class Pointer : std::uint8_t { Down = 0, Move = 1, Up = 2, Click = 3 };

    virtual ~InputTap() = default;
    /// A pointer event, with its screen position (pixels, y up) and pointer id.
    virtual void OnPointer(Pointer kind, glm::vec2 screenPosition, int pointerId) = 0;
    /// An input axis was set; `value` as given (Input clamps it).
    virtual void OnAxis(std::string_view name, float value) = 0;
    /// Every axis was set back to 0.
    virtual void OnAxesReset() = 0;
};

}  // namespace platform
