#pragma once
// The tween engine: changes a transform's placement or any float over a
// duration of game time, with eases, delays and completion callbacks.
//
//     Tweens& tweens = Tweens::Of(world);
//     tweens.LocalMove(item, slot, 0.15f).OnComplete([this] { Landed(); });
//     tweens.Complete(item);   // jump every tween of `item` to its end, callbacks fire
//     tweens.Kill(item);       // drop them where they are, no callbacks
//
// `Tweens` is a platform::System ticking in FrameUpdate (after Update, with the
// frame's game time) and a world service (`world.Get<Tweens>()`); the usual way
// to install it is platform::Presentation (Presentation.h).
//
// Semantics:
// - Every tween has a key: the Transform* it moves, or any pointer given to
//   Value(). Complete/Kill/IsTweening act on all running tweens of a key.
// - Start values are read when the tween starts (at creation, or when its
//   delay has passed), so a tween made right after a re-parent starts from the
//   new local placement.
// - Several tweens may drive the same property; they run in creation order and
//   the last one written in a frame wins.
// - A tween whose target transform (or Value lifetime handle) is destroyed is
//   dropped silently: no write, no callback, no stale pointer.
// - Tweens created inside a completion callback first advance in the next frame.
// - Running tweens allocate nothing per frame; slots are reused.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/InlineFunction.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/World.h"

namespace platform {

class Transform;
class Tweens;

/// What a tween calls when it ends: kept in the tween itself, so starting
/// tweens with callbacks every frame takes nothing from the heap.
using TweenCallback = InlineFunction<void(), 48>;

/// Easing curves: map linear progress 0..1 to eased progress.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,  ///< the default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    OutBack,
};

/// Eased progress of `t` (clamped to 0..1).
float EaseValue(Ease ease, float t);

/// Handle to one tween. Calls on a tween that completed or was killed do nothing.
class Tween {
public:
    Tween() = default;

    /// Called once when the tween reaches its end (or is completed early).
    Tween& OnComplete(TweenCallback callback);
    Tween& SetEase(Ease ease);
    /// Seconds of game time before the tween starts (and reads its start value).
    Tween& SetDelay(float seconds);

    /// True while the tween runs or waits for its delay.
    bool IsActive() const;
    /// Jumps to the end value; fires the callback when `withCallback`.
    void Complete(bool withCallback = true);
    /// Stops where it is, without the callback.
    void Kill();

private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint32_t index, std::uint32_t generation)
        : owner_(owner), index_(index), generation_(generation) {}

    Tweens* owner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

class Tweens final : public System {
public:
    Tweens();
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    /// The world's tween engine; InvalidOperationError when none is installed.
    static Tweens& Of(const World& world);

    // --- transforms (durations in seconds of game time) -------------------
    /// World position to `to`.
    Tween Move(Transform* target, const glm::vec3& to, float duration);
    /// World height only (x and z are left to others).
    Tween MoveY(Transform* target, float y, float duration);
    /// Local position to `to`.
    Tween LocalMove(Transform* target, const glm::vec3& to, float duration);
    /// World position to `to` in `jumps` hops of height `power` (world units).
    /// The horizontal path follows the ease; the hops are parabolas; it lands exactly on `to`.
    Tween Jump(Transform* target, const glm::vec3& to, float power, int jumps, float duration);
    /// As Jump, in local space (height along the parent's y).
    Tween LocalJump(Transform* target, const glm::vec3& to, float power, int jumps, float duration);
    /// Local rotation to Euler angles (degrees, Transform's convention), the shortest way.
    Tween LocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration);
    /// World rotation to `to`, the shortest way.
    Tween Rotate(Transform* target, const glm::quat& to, float duration);
    /// Turns the forward axis towards a world point (fixed when the tween starts).
    Tween LookAt(Transform* target, const glm::vec3& worldPoint, float duration,
                 const glm::vec3& up = glm::vec3(0, 1, 0));
    /// Local scale to `to`.
    Tween Scale(Transform* target, const glm::vec3& to, float duration);
    /// Shakes the local scale around its start value: swings out by `strength`
    /// (added to the scale), `vibrato` swings over the duration, fading out;
    /// `elasticity` 0..1 is how far it swings back past the start (1 = as far).
    /// Always ends on the start scale.
    Tween PunchScale(Transform* target, const glm::vec3& strength, float duration, int vibrato = 10,
                     float elasticity = 1.0f);

    // --- any float ---------------------------------------------------------
    /// Tweens the value read by `get` to `to`, writing through `set`. `key`
    /// groups it for Complete/Kill (e.g. the UI group whose alpha fades).
    /// `lifetime` (optional) is the handle of the object that owns the value:
    /// once it is destroyed the tween is dropped without writing.
    Tween Value(const void* key, std::function<float()> get, std::function<void(float)> set, float to,
                float duration, Handle lifetime = {});

    // --- by key --------------------------------------------------------------
    /// Completes every running tween of `key`: end values, then (when
    /// `withCallbacks`) their callbacks in creation order. Returns how many.
    int Complete(const void* key, bool withCallbacks = true);
    /// Kills every running tween of `key` without callbacks (or completes them
    /// first when `complete`). Returns how many.
    int Kill(const void* key, bool complete = false);
    bool IsTweening(const void* key) const;
    /// Running tweens (waiting ones included).
    int ActiveCount() const { return live_; }
    /// Drops every tween without callbacks.
    void KillAll();

    // --- System --------------------------------------------------------------
    void FrameUpdate(float dt) override;
    /// A scene change drops every tween: its targets are about to go.
    void SceneUnloading() override { KillAll(); }

private:
    friend class Tween;
    struct Slot;
    std::uint32_t NewSlot();
    Tween Make(std::uint32_t index);
    Slot* Find(std::uint32_t index, std::uint32_t generation);
    const Slot* Find(std::uint32_t index, std::uint32_t generation) const;
    void Begin(Slot& s);
    void Apply(Slot& s, float progress);
    bool TargetAlive(const Slot& s) const;
    void Finish(std::uint32_t index, bool jumpToEnd, bool withCallback);
    void Compact();

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> active_;  // slot indices in creation order
    std::vector<std::uint32_t> free_;
    int live_ = 0;
    int busy_ = 0;  // loops over active_ under way (compaction waits for 0)
};

}  // namespace platform
