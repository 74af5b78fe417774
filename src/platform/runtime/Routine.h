#pragma once
// Waiting routines as C++20 coroutines.
//
//     Routine Zone::Interact() {
//         while (true) {
//             co_await WaitSeconds{_interactionTime};
//             co_await NextFrame{};
//             co_await WaitUntil{[this] { return CanInteract(); }};
//             co_await OtherRoutine();   // nested: resumes when it ends
//         }
//     }
//     _routine = StartRoutine(Interact());
//
// A routine runs at once up to its first wait. Frame, seconds and condition
// waits resume in the frame's routine phase (after Update, before LateUpdate);
// `NextPhysicsStep` resumes after the next physics step. A wait always lasts
// at least until the next frame (or step). Seconds are game time.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/BlockPool.h"

namespace platform {

class Component;
class RoutineScheduler;
struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from recycled blocks: zones and soldiers start routines all the time.
        static void* operator new(std::size_t size) { return BlockPool::Shared().Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Shared().Give(p, size); }
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    /// Awaiting a routine runs it nested under the awaiting one.
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{Release()}; }

    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_ = nullptr;
};

/// Identifies a started routine; reset by StopRoutine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind : std::uint8_t { None, Frame, Seconds, PhysicsStep, Until, While, Child };

struct RoutineState {
    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    RoutineState* parent = nullptr;
    std::uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;
    std::uint64_t stamp = 0;  ///< frame or physics step counter at suspension
    std::function<bool()> condition;
    bool done = false;      ///< reached its end (frame sits at final suspend)
    bool dead = false;      ///< stopped: never resumed again
    bool startingChild = false;

    static void* operator new(std::size_t size) { return BlockPool::Shared().Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Shared().Give(p, size); }
};

// --- awaitables ---------------------------------------------------------
struct NextFrame {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
struct NextPhysicsStep {
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() noexcept {}
};

/// Runs the routines of one world. Owned by the World.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle h) const;
    std::size_t Count() const;

    /// Routine phase of a frame: frame, seconds and condition waits.
    void ResumeFrame(std::uint64_t frame, double time);
    /// After a physics step.
    void ResumePhysics(std::uint64_t step);
    /// Frees the frames of ended and stopped routines.
    void Sweep();

    double Now() const { return now_; }
    std::uint64_t Frame() const { return frame_; }
    std::uint64_t PhysicsStep() const { return physicsStep_; }
    void SetClock(std::uint64_t frame, double now) { frame_ = frame; now_ = now; }

    // Used by the awaitables and the promise.
    RoutineState* Create(Component* owner, Routine::Handle h, RoutineState* parent);
    void Resume(RoutineState* s);
    void Finished(RoutineState* s);

private:
    void Kill(RoutineState* s);
    std::vector<std::unique_ptr<RoutineState>> states_;
    std::uint64_t nextId_ = 1;
    std::uint64_t frame_ = 0, physicsStep_ = 0;
    double now_ = 0.0;
    int depth_ = 0;
};

}  // namespace platform
