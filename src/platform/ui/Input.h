#pragma once
// Named input axes ("Horizontal", "Vertical"), as a service
// (`world.Get<Input>()`). The window sets them from the arrow keys and WASD;
// headless tests and the autoplay bot set them directly.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/InputTap.h"

namespace platform {

class Input {
public:
    /// −1 … 1; 0 for an axis nobody set.
    float GetAxis(std::string_view name) const;
    /// Clamped to −1 … 1.
    void SetAxis(std::string_view name, float value);
    /// Every axis back to 0 (focus lost, scene change).
    void ResetAxes();
    /// Reports every axis change to `tap` from now on (null: nobody).
    void SetTap(InputTap* tap) { tap_ = tap; }

private:
    struct Axis {
        std::string name;
        float value = 0.0f;
    };
    std::vector<Axis> axes_;  // a handful: a linear search beats hashing
    InputTap* tap_ = nullptr;
};

}  // namespace platform
