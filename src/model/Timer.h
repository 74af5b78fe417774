#pragma once
// The one countdown of the game. It knows nothing of frames or clocks: it
// counts down only when its owner calls Tick with the frame time.
//
// There is no running flag: the timer runs exactly while TimeLeft is not 0.
// So Start(0) raises Started but leaves the timer idle, a negative Start
// completes on the first tick, and a Completed handler may Start again to
// make a repeating cycle (TimeLeft is already 0 when Completed is raised).
// No argument is validated; odd values simply play out as above.
#include "model/ITimer.h"

namespace Velmor::IdleGame::Model {

class Timer : public ITimer {
public:
    Timer() = default;

    /// Begins (or restarts) a countdown of `time` seconds; raises Started.
    /// An interrupted run raises neither Stopped nor Completed.
    void Start(float time);
    /// Advances a running countdown by `tick` seconds (the frame time): raises
    /// Updated, and when the time left (read after Updated's handlers ran)
    /// is 0 or less, sets it to 0 and raises Completed. Idle: does nothing.
    void Tick(float tick);
    /// Abandons the countdown (TimeLeft 0, TotalTime kept); raises Stopped
    /// even when idle, and never Completed.
    void Stop();
    /// As a timer never started, without handlers (a pooled object's next
    /// life); raises only Released, so observers forget it.
    void Reset();

    float TotalTime() const override { return _totalTime; }
    float TimeLeft() const override { return _timeLeft; }

private:
    float _totalTime = 0.f;  ///< seconds
    float _timeLeft = 0.f;   ///< seconds
};

}  // namespace Velmor::IdleGame::Model
