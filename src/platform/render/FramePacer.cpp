#include "platform/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace platform {

float FramePacer::Tick(float maxSeconds) {
    Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        frameStart_ = now;
        return 0.0f;
    }
    double elapsed = std::chrono::duration<double>(now - frameStart_).count();
    frameStart_ = now;
    return static_cast<float>(std::clamp(elapsed, 0.0, static_cast<double>(maxSeconds)));
}

void FramePacer::AfterSwap() {
    if (!started_) return;
    const auto end = frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(target_));
    // A blocking vsync lands us at (or past) the end already; only an early
    // swap sleeps. A millisecond of slack keeps a real vsync from being missed.
    if (Clock::now() + std::chrono::milliseconds(1) < end) std::this_thread::sleep_until(end);
}

}  // namespace platform
