#pragma once
// The read-only face of a countdown. Owners keep the `Timer` and tick it;
// views (fill bars, the death countdown) get only this interface and listen.
#include "platform/base/Event.h"

namespace Velmor::IdleGame::Model {

class ITimer {
public:
    /// Raises Released: the timer is going, its other events with it.
    virtual ~ITimer() { Released.Raise(); }

    /// A countdown began or was restarted (also for Start(0)).
    platform::Event<> Started;
    /// The countdown was abandoned (also raised on an idle timer).
    platform::Event<> Stopped;
    /// The countdown ran out; raised once per run, after TimeLeft was set to 0.
    platform::Event<> Completed;
    /// Raised on every tick of a running countdown, before the final clamp.
    platform::Event<> Updated;
    /// Raised when the timer lets go of every listener: as it is destroyed,
    /// or reset for a pooled owner's next life. An observer forgets it then,
    /// so one that outlives it (a view whose zone was unloaded first) never
    /// touches it again.
    platform::Event<> Released;

    /// seconds: the duration passed to the last Start.
    virtual float TotalTime() const = 0;
    /// seconds still to count down; 0 means idle. Below 0 after a negative
    /// Start (until the next tick) and while the final tick's Updated
    /// handlers run.
    virtual float TimeLeft() const = 0;

protected:
    ITimer() = default;
    ITimer(const ITimer&) = delete;
    ITimer& operator=(const ITimer&) = delete;
};

}  // namespace Velmor::IdleGame::Model
