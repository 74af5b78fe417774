#include "model/Timer.h"

namespace Velmor::IdleGame::Model {

void Timer::Start(float time) {
    _totalTime = time;
    _timeLeft = time;
    Started.Raise();
}

void Timer::Tick(float tick) {
    if (_timeLeft == 0.f) return;
    _timeLeft -= tick;
    Updated.Raise();
    // Read again: an Updated handler may have stopped or restarted the timer.
    if (_timeLeft > 0.f) return;
    // Cleared before raising so that a Completed handler's Start stands.
    _timeLeft = 0.f;
    Completed.Raise();
}

void Timer::Stop() {
    _timeLeft = 0.f;
    Stopped.Raise();
}

void Timer::Reset() {
    _totalTime = 0.f;
    _timeLeft = 0.f;
    Started.Clear();
    Stopped.Clear();
    Completed.Clear();
    Updated.Clear();
    Released.Raise();
    Released.Clear();
}

}  // namespace Velmor::IdleGame::Model
