#pragma once
#include <cstdint>

namespace platform {

/// Clock of one world. During FixedUpdate `deltaTime` is the physics step.
struct Time {
    float deltaTime = 0.0f;         ///< seconds of the current frame (or physics step)
    float frameDeltaTime = 0.0f;    ///< seconds of the current frame
    float fixedDeltaTime = 0.02f;   ///< seconds per physics step
    double time = 0.0;              ///< game time since the world started, seconds
    std::uint64_t frameCount = 0;   ///< frames begun so far
    std::uint64_t physicsSteps = 0; ///< physics steps run so far
};

}  // namespace platform
