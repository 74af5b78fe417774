/*
 * Runs coroutines as cooperative routines. Start gives a coroutine a RoutineState and resumes it
 * to its first wait; each awaiter records there what it waits for, and ResumeFrame or
 * ResumePhysics resumes it once that is met. ChildAwaiter starts a nested routine, and
 * FinalAwaiter hands control back to the parent when it ends. Stopping or finishing only marks a
 * state; Sweep frees the coroutine frames later, when no routine is running.
 */
#include "platform/runtime/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/runtime/Component.h"
#include "platform/runtime/Log.h"

namespace platform {

// Tolerance for seconds waits, so that 30 frames of 1/60 s end a 0.5 s wait
// despite rounding in the summed game time.
static constexpr double kTimeEpsilon = 1e-6;

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Rethrows to learn the exception's type, logs it and swallows it, so the routine ends as if it
// had returned and an awaiting parent carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogHookError(state ? state->owner : nullptr, "routine", e.what());
    } catch (...) {
        LogHookError(state ? state->owner : nullptr, "routine", "unknown error");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return std::noop_coroutine();
    s->scheduler->Finished(s);
    RoutineState* p = s->parent;
    // While startingChild is set, the parent is still inside ChildAwaiter::await_suspend, which
    // sees the child done and continues by itself; resuming it here as well would run it twice.
    if (p && !p->dead && p->wait == WaitKind::Child && !p->startingChild) {
        p->wait = WaitKind::None;
        return p->handle;  // continue the awaiting routine right away
    }
    return std::noop_coroutine();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineState* ps = parent.promise().state;
    if (ps->dead) {
        // Stopped while running (its object was switched off): the nested
        // routine never starts and the parent is never resumed.
        child.destroy();
        return true;
    }
    // The child gets the parent's owner, so StopAllOf and the owner's routine count cover nested
    // routines too.
    RoutineState* cs = ps->scheduler->Create(ps->owner, child, ps);
    ps->wait = WaitKind::Child;
    ps->startingChild = true;
    cs->handle.resume();
    ps->startingChild = false;
    // cs is still valid even if the child has ended, because Sweep frees nothing while depth_ is
    // above zero.
    if (cs->done || cs->dead) {
        ps->wait = WaitKind::None;
        return false;  // the child ended at once: go on without suspending
    }
    return true;
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Frame;
    // ResumeFrame skips states whose stamp is not below its frame, so a wait begun in frame 10
    // cannot end before frame 11.
    s->stamp = s->scheduler->Frame();
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Seconds;
    // With this stamp, even a wait of zero seconds that suspends here lasts into a later frame.
    s->stamp = s->scheduler->Frame();
    s->wakeTime = s->scheduler->Now() + static_cast<double>(seconds);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::PhysicsStep;
    // Stamped in physics steps, not frames, because ResumePhysics compares it with its step
    // number.
    s->stamp = s->scheduler->PhysicsStep();
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::Until;
    s->stamp = s->scheduler->Frame();
    s->condition = std::move(condition);
}

void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->wait = WaitKind::While;
    s->stamp = s->scheduler->Frame();
    s->condition = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : states_)
        if (s->handle) s->handle.destroy();
}

RoutineState* RoutineScheduler::Create(Component* owner, Routine::Handle h, RoutineState* parent) {
    auto s = std::make_unique<RoutineState>();
    s->handle = h;
    s->scheduler = this;
    s->owner = owner;
    s->parent = parent;
    s->id = nextId_++;
    // The promise keeps a raw pointer to its state, so states_ holds unique_ptrs: the vector can
    // grow while routines run without moving any state.
    h.promise().state = s.get();
    if (owner) ++owner->routineCount_;
    states_.push_back(std::move(s));
    return states_.back().get();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    // From here the scheduler owns the coroutine frame; an empty routine yields a default handle.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineState* s = Create(owner, h, nullptr);
    const std::uint64_t id = s->id;
    Resume(s);
    return RoutineHandle{id};
}

void RoutineScheduler::Resume(RoutineState* s) {
    if (s->dead || s->done) return;
    // The old wait is cleared before resuming, since the routine writes its next one into the same
    // fields.
    s->wait = WaitKind::None;
    s->condition = nullptr;
    ++depth_;
    s->handle.resume();
    --depth_;
}

void RoutineScheduler::Finished(RoutineState* s) {
    s->done = true;
    s->wait = WaitKind::None;
    // Finished and Kill each lower the owner's count and clear the owner; Kill returns early on a
    // done state, so a routine is not counted down twice.
    if (s->owner) --s->owner->routineCount_;
    s->owner = nullptr;
}

void RoutineScheduler::Kill(RoutineState* s) {
    if (s->dead || s->done) return;
    // Only marks the state: the routine may be stopping itself, and its frame must outlive the
    // code still running in it.
    s->dead = true;
    s->wait = WaitKind::None;
    s->condition = nullptr;
    if (s->owner) --s->owner->routineCount_;
    s->owner = nullptr;
    // A stopped routine takes its nested routines with it.
    for (auto& other : states_)
        if (other->parent == s) Kill(other.get());
}

void RoutineScheduler::Stop(RoutineHandle h) {
    // Handles carry an increasing id, not a pointer, so one whose routine was already swept
    // matches nothing and is ignored.
    for (auto& s : states_)
        if (s->id == h.id) {
            Kill(s.get());
            return;
        }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // The count spares a scan of all states for the owners that have no routines.
    if (!owner || owner->routineCount_ == 0) return;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i]->owner == owner) Kill(states_[i].get());
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (const auto& s : states_)
        if (s->id == h.id) return !s->dead && !s->done;
    return false;
}

std::size_t RoutineScheduler::Count() const {
    std::size_t n = 0;
    for (const auto& s : states_)
        if (!s->dead && !s->done) ++n;
    return n;
}

void RoutineScheduler::ResumeFrame(std::uint64_t frame, double time) {
    frame_ = frame;
    now_ = time;
    // Resumed routines may start others, which append to states_. Those have already run to their
    // first wait, so the pass stops at the old size, and indexing survives a reallocation.
    const std::size_t n = states_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = states_[i].get();
        if (s->dead || s->done || s->stamp >= frame) continue;
        bool ready = false;
        switch (s->wait) {
            case WaitKind::Frame: ready = true; break;
            case WaitKind::Seconds: ready = time + kTimeEpsilon >= s->wakeTime; break;
            case WaitKind::Until:
            case WaitKind::While: {
                bool value = false;
                try {
                    value = s->condition ? s->condition() : true;
                } catch (const std::exception& e) {
                    // Logged before Kill, which clears the owner named in the message.
                    LogHookError(s->owner, "routine condition", e.what());
                    Kill(s);
                    continue;
                } catch (...) {
                    LogHookError(s->owner, "routine condition", "unknown error");
                    Kill(s);
                    continue;
                }
                ready = (s->wait == WaitKind::Until) ? value : !value;
                break;
            }
            // Child waits end through FinalAwaiter and physics waits through ResumePhysics, so
            // neither becomes ready here.
            default: break;
        }
        if (ready) Resume(s);
    }
}

void RoutineScheduler::ResumePhysics(std::uint64_t step) {
    physicsStep_ = step;
    const std::size_t n = states_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState* s = states_[i].get();
        // The stamp test keeps a routine that waits again during this pass from being resumed
        // twice in one step.
        if (s->wait == WaitKind::PhysicsStep && !s->dead && !s->done && s->stamp < step) Resume(s);
    }
}

void RoutineScheduler::Sweep() {
    if (depth_ > 0) return;  // never free a frame while routines run
    // Free children before their parents' frames go.
    auto finished = [](const std::unique_ptr<RoutineState>& s) { return s->dead || s->done; };
    for (auto& s : states_)
        if (finished(s) && s->handle) {
            s->handle.destroy();
            s->handle = nullptr;
        }
    // Kill marks nested routines along with their parent, so no state left in the list points to a
    // parent erased here.
    std::erase_if(states_, finished);
}

}  // namespace platform
