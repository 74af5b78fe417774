#pragma once
// Steady frame pacing. With a working vsync the swap already waits for the
// display, and the pacer does nothing. Where the swap returns at once (no
// vsync, virtual displays such as Xvfb) it sleeps the rest of the target
// frame time, so the game does not spin at hundreds of frames per second
// and frame times stay even.
#include <chrono>

namespace platform {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// `targetSeconds`: frame time to keep when the swap does not block.
    explicit FramePacer(double targetSeconds = 1.0 / 60.0) : target_(targetSeconds) {}

    /// Seconds since the previous call (0 on the first), clamped to
    /// [0, maxSeconds] so a stall (a dragged window, a debugger) does not
    /// become one huge step.
    float Tick(float maxSeconds);
    /// Call right after the swap: sleeps until the frame's target end when
    /// the frame ended early.
    void AfterSwap();

private:
    double target_;
    Clock::time_point frameStart_{};
    bool started_ = false;
};

}  // namespace platform
