/*
 * Runs timed changes of transforms and plain values. A creating method fills a Slot, and Make
 * reads its start value and returns a handle; FrameUpdate then advances the live slots through
 * Begin, Apply and finally Finish. Handles hold an index and a generation, so one whose tween has
 * ended finds nothing even after its slot is reused. Finished slots stay in active_ until Compact
 * moves them to free_, which waits while busy_ is above zero, because a loop may be walking
 * active_.
 */
#include "platform/present/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"

namespace platform {

namespace {

// Selects which Slot fields count; a new kind needs a case in both Begin and Apply.
enum class Kind : std::uint8_t { Move, MoveY, LocalMove, Jump, LocalJump, LocalRotate, Rotate, LookAt, Scale, Punch, Value };

}  // namespace

struct Tweens::Slot {
    std::uint32_t generation = 1;
    bool live = false;
    bool started = false;
    Kind kind = Kind::Move;
    Ease ease = Ease::OutQuad;
    // Only compared, not followed: the transform's address, or whatever Value was given.
    const void* key = nullptr;
    Ref<Transform> target;
    Handle lifetime{};
    glm::vec3 from{0.0f}, to{0.0f}, extra{0.0f};  // extra: LookAt up, punch strength
    glm::quat qfrom{1, 0, 0, 0}, qto{1, 0, 0, 0};
    float duration = 0.0f, delay = 0.0f, elapsed = 0.0f;
    float power = 0.0f;  // jump height, punch elasticity
    int count = 0;       // jumps, punch vibrato
    TweenCallback onComplete;
    std::function<float()> get;
    std::function<void(float)> set;
};

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1.0f - t; return 1.0f - u * u * u; }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine: return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// --- Tween handle ------------------------------------------------------------

Tween& Tween::OnComplete(TweenCallback callback) {
    // A handle whose tween has ended changes nothing here and still returns itself, so chained
    // calls need no check.
    if (auto* s = owner_ ? owner_->Find(index_, generation_) : nullptr) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = owner_ ? owner_->Find(index_, generation_) : nullptr) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* s = owner_ ? owner_->Find(index_, generation_) : nullptr;
    // Ignored once time has run on the tween. Making one reads its start value at once, so a delay
    // given right after has to discard that reading.
    if (s && !(s->elapsed > 0.0f)) {
        s->delay = std::max(0.0f, seconds);
        // The start value is read when the delay has passed, not now.
        if (s->delay > 0.0f) s->started = false;
    }
    return *this;
}

bool Tween::IsActive() const { return owner_ && owner_->Find(index_, generation_) != nullptr; }

void Tween::Complete(bool withCallback) {
    // Finish takes a bare index, so the generation is checked first; otherwise an old handle could
    // end the slot's next tween.
    if (owner_ && owner_->Find(index_, generation_)) owner_->Finish(index_, true, withCallback);
}

void Tween::Kill() {
    if (owner_ && owner_->Find(index_, generation_)) owner_->Finish(index_, false, false);
}

// --- Tweens --------------------------------------------------------------------

// Room for a busy scene's tweens from the start, so that a new peak in play
// (a full stack flying to a shelf) takes nothing from the heap.
Tweens::Tweens() {
    constexpr std::size_t kRoom = 256;
    // Past this size slots_ may move, so a Slot pointer or reference holds only until the next
    // NewSlot.
    slots_.reserve(kRoom);
    active_.reserve(kRoom);
    free_.reserve(kRoom);
}
Tweens::~Tweens() = default;

Tweens& Tweens::Of(const World& world) {
    Tweens* t = world.Get<Tweens>();
    if (!t) throw InvalidOperationError("this world has no tween engine: create a platform::Presentation for it");
    return *t;
}

Tweens::Slot* Tweens::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return (s.live && s.generation == generation) ? &s : nullptr;
}

const Tweens::Slot* Tweens::Find(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<Tweens*>(this)->Find(index, generation);
}

std::uint32_t Tweens::NewSlot() {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    // The generation outlives the wipe; starting again at 1 would let old handles match the new
    // tween.
    std::uint32_t gen = s.generation;
    s = Slot{};
    s.generation = gen;
    s.live = true;
    active_.push_back(index);
    ++live_;
    return index;
}

Tween Tweens::Make(std::uint32_t index) {
    Slot& s = slots_[index];
    // A target that is already gone ends the tween at once: the caller gets an empty handle, and a
    // callback set on it will not run.
    if (!TargetAlive(s)) {
        Finish(index, false, false);
        return Tween{};
    }
    Begin(s);
    return Tween(this, index, s.generation);
}

bool Tweens::TargetAlive(const Slot& s) const {
    // A Value tween without a lifetime handle (index 0) counts as alive until it ends; with one,
    // it stops when that handle dies.
    if (s.kind == Kind::Value) return s.lifetime.index == 0 || HandleTable::Alive(s.lifetime);
    return s.target.Get() != nullptr;
}

// Shared opening of the transform tweens. It uses the parameters target and duration by name and
// leaves index and s for the lines after it. The target's address becomes the key, so Complete,
// Kill and IsTweening find the tween by its transform.
#define AB_NEW_TRANSFORM_TWEEN(KIND)                   \
    std::uint32_t index = NewSlot();                    \
    Slot& s = slots_[index];                            \
    s.kind = KIND;                                      \
    s.key = target;                                     \
    s.target = Ref<Transform>(target);                  \
    s.duration = std::max(0.0f, duration)

Tween Tweens::Move(Transform* target, const glm::vec3& to, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::Move);
    s.to = to;
    return Make(index);
}

Tween Tweens::MoveY(Transform* target, float y, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::MoveY);
    // Only y is used; Apply takes x and z from the transform each frame.
    s.to = glm::vec3(0.0f, y, 0.0f);
    return Make(index);
}

Tween Tweens::LocalMove(Transform* target, const glm::vec3& to, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::LocalMove);
    s.to = to;
    return Make(index);
}

Tween Tweens::Jump(Transform* target, const glm::vec3& to, float power, int jumps, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::Jump);
    s.to = to;
    s.power = power;
    s.count = std::max(1, jumps);
    return Make(index);
}

Tween Tweens::LocalJump(Transform* target, const glm::vec3& to, float power, int jumps, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::LocalJump);
    s.to = to;
    s.power = power;
    s.count = std::max(1, jumps);
    return Make(index);
}

Tween Tweens::LocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::LocalRotate);
    // As a quaternion, the turn takes the short way: from 0 to 270 degrees about y it goes 90
    // degrees backwards.
    s.qto = Transform::FromEuler(eulerDegrees);
    return Make(index);
}

Tween Tweens::Rotate(Transform* target, const glm::quat& to, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::Rotate);
    s.qto = glm::normalize(to);
    return Make(index);
}

Tween Tweens::LookAt(Transform* target, const glm::vec3& worldPoint, float duration, const glm::vec3& up) {
    AB_NEW_TRANSFORM_TWEEN(Kind::LookAt);
    // The point is turned into an end rotation once, in Begin, so a target that moves meanwhile
    // does not keep tracking it.
    s.to = worldPoint;
    s.extra = up;
    return Make(index);
}

Tween Tweens::Scale(Transform* target, const glm::vec3& to, float duration) {
    AB_NEW_TRANSFORM_TWEEN(Kind::Scale);
    s.to = to;
    return Make(index);
}

Tween Tweens::PunchScale(Transform* target, const glm::vec3& strength, float duration, int vibrato,
                         float elasticity) {
    AB_NEW_TRANSFORM_TWEEN(Kind::Punch);
    s.extra = strength;
    s.count = std::max(1, vibrato);
    s.power = std::clamp(elasticity, 0.0f, 1.0f);
    return Make(index);
}

#undef AB_NEW_TRANSFORM_TWEEN

Tween Tweens::Value(const void* key, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration, Handle lifetime) {
    std::uint32_t index = NewSlot();
    Slot& s = slots_[index];
    s.kind = Kind::Value;
    s.key = key;
    s.lifetime = lifetime;
    s.get = std::move(get);
    s.set = std::move(set);
    s.to = glm::vec3(to, 0.0f, 0.0f);
    s.duration = std::max(0.0f, duration);
    return Make(index);
}

// Reads the start values. Runs at creation, or when a delay has passed.
void Tweens::Begin(Slot& s) {
    if (s.started || (s.delay > 0.0f && s.elapsed < s.delay)) return;
    s.started = true;
    if (s.kind == Kind::Value) {
        s.from.x = s.get ? s.get() : 0.0f;
        return;
    }
    // Callers have checked TargetAlive, so t is not null; Apply relies on the same.
    Transform* t = s.target.Get();
    switch (s.kind) {
        case Kind::Move:
        case Kind::MoveY:
        case Kind::Jump: s.from = t->Position(); break;
        case Kind::LocalMove:
        case Kind::LocalJump: s.from = t->LocalPosition(); break;
        case Kind::LocalRotate: s.qfrom = t->LocalRotation(); break;
        case Kind::Rotate: s.qfrom = t->Rotation(); break;
        case Kind::LookAt: {
            s.qfrom = t->Rotation();
            // The transform works out the end rotation itself: it is turned, read and put back, so
            // the tween still starts from the old rotation.
            t->LookAt(s.to, s.extra);
            s.qto = t->Rotation();
            t->SetRotation(s.qfrom);
            break;
        }
        case Kind::Scale:
        case Kind::Punch: s.from = t->LocalScale(); break;
        case Kind::Value: break;
    }
}

void Tweens::Apply(Slot& s, float progress) {
    const float e = EaseValue(s.ease, progress);
    if (s.kind == Kind::Value) {
        if (s.set) s.set(s.from.x + (s.to.x - s.from.x) * e);
        return;
    }
    Transform* t = s.target.Get();
    switch (s.kind) {
        // At full progress the goal itself is written, so no rounding from the curve or the mix
        // remains.
        case Kind::Move: t->SetPosition(progress >= 1.0f ? s.to : glm::mix(s.from, s.to, e)); break;
        case Kind::MoveY: {
            // Reading the position again each frame leaves x and z free for others, such as a
            // second tween.
            glm::vec3 p = t->Position();
            p.y = progress >= 1.0f ? s.to.y : s.from.y + (s.to.y - s.from.y) * e;
            t->SetPosition(p);
            break;
        }
        case Kind::LocalMove: t->SetLocalPosition(progress >= 1.0f ? s.to : glm::mix(s.from, s.to, e)); break;
        case Kind::Jump:
        case Kind::LocalJump: {
            glm::vec3 p = progress >= 1.0f ? s.to : glm::mix(s.from, s.to, e);
            if (progress < 1.0f) {
                // Each hop is a parabola over an equal share of the duration.
                float hop = progress * static_cast<float>(s.count);
                // Hops follow plain progress, not the eased value. With 2 jumps, progress 0.25
                // gives f 0.5 and the full height; progress 0.5 gives f 0, a landing.
                float f = hop - std::floor(hop);
                p.y += s.power * 4.0f * f * (1.0f - f);
            }
            if (s.kind == Kind::Jump) t->SetPosition(p);
            else t->SetLocalPosition(p);
            break;
        }
        case Kind::LocalRotate:
            t->SetLocalRotation(progress >= 1.0f ? s.qto : glm::slerp(s.qfrom, s.qto, e));
            break;
        case Kind::Rotate:
        case Kind::LookAt: t->SetRotation(progress >= 1.0f ? s.qto : glm::slerp(s.qfrom, s.qto, e)); break;
        case Kind::Scale: t->SetLocalScale(progress >= 1.0f ? s.to : glm::mix(s.from, s.to, e)); break;
        case Kind::Punch: {
            if (progress >= 1.0f) {
                t->SetLocalScale(s.from);
                break;
            }
            // A fading swing: out by `strength`, back past the start by
            // `elasticity` of that, `count` half-swings over the duration.
            float wave = std::sin(progress * static_cast<float>(s.count) * std::numbers::pi_v<float>);
            // The ease plays no part in this swing. With count 4 and power 0.5, progress 0.125
            // gives a wave of 1 times 0.875, and 0.375 gives -0.5 times 0.625, about -0.31 of the
            // strength.
            if (wave < 0.0f) wave *= s.power;
            t->SetLocalScale(s.from + s.extra * (wave * (1.0f - progress)));
            break;
        }
        case Kind::Value: break;
    }
}

void Tweens::Finish(std::uint32_t index, bool jumpToEnd, bool withCallback) {
    Slot& s = slots_[index];
    if (!s.live) return;
    const bool alive = TargetAlive(s);
    if (jumpToEnd && alive) {
        if (!s.started) {
            // Counts the delay as passed, or Begin would return without reading the start, which
            // Punch needs to end on and LookAt needs to find its goal.
            s.elapsed = s.delay;
            Begin(s);
        }
        Apply(s, 1.0f);
    }
    // Dead from here on: handles read inactive, Complete/Kill skip it. The slot
    // is reused only after the next compaction, so an index in active_ always
    // refers to the tween that put it there.
    s.live = false;
    ++s.generation;
    --live_;
    TweenCallback callback = std::move(s.onComplete);
    s.onComplete = nullptr;
    s.get = nullptr;
    s.set = nullptr;
    s.target.Reset();
    if (!(withCallback && alive && callback)) return;
    // The callback may create or complete tweens (`s` may dangle from here).
    // An error in it is the caller's bug: log it, keep the engine consistent.
    try {
        callback();
    } catch (const std::exception& e) {
        Log().error("tween completion callback failed: {}", e.what());
    }
}

void Tweens::FrameUpdate(float dt) {
    ++busy_;
    const std::size_t n = active_.size();  // tweens made during this loop wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = active_[i];
        Slot* s = &slots_[index];
        if (!s->live) continue;
        if (!TargetAlive(*s)) {
            Finish(index, false, false);
            continue;
        }
        s->elapsed += dt;
        if (!s->started) {
            if (s->elapsed < s->delay) continue;
            Begin(*s);
        }
        // Time past the delay counts: a delay of 0.5 with steps of 0.3 starts in the second frame
        // with run 0.1.
        const float run = s->elapsed - s->delay;
        // A zero duration ends here, in the first update after the delay, and not at creation.
        const float progress = s->duration <= 0.0f ? 1.0f : std::min(1.0f, run / s->duration);
        if (progress >= 1.0f) {
            Finish(index, true, true);
        } else {
            Apply(*s, progress);
        }
    }
    --busy_;
    // In a nested call, made from a callback, busy_ is still above zero and the outermost loop
    // compacts.
    if (busy_ == 0) Compact();
}

// remove_if tests each index once, so it enters free_ once, and it keeps the order of the rest.
// Updates therefore run in order of creation: of two tweens on one property, the one made later
// has the last word.
void Tweens::Compact() {
    auto dead = std::remove_if(active_.begin(), active_.end(), [this](std::uint32_t i) {
        if (slots_[i].live) return false;
        free_.push_back(i);
        return true;
    });
    active_.erase(dead, active_.end());
}

int Tweens::Complete(const void* key, bool withCallbacks) {
    ++busy_;  // callbacks may complete or create tweens: no compaction under our loop
    int done = 0;
    // Fixed before the loop, so a tween that a callback starts under the same key is not completed
    // too, which could go on without end.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t index = active_[i];
        if (!slots_[index].live || slots_[index].key != key) continue;
        Finish(index, true, withCallbacks);
        ++done;
    }
    --busy_;
    if (busy_ == 0) Compact();
    return done;
}

int Tweens::Kill(const void* key, bool complete) {
    if (complete) return Complete(key, true);
    ++busy_;
    int done = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t index = active_[i];
        if (!slots_[index].live || slots_[index].key != key) continue;
        // Ends the tween where it stands: the target keeps its current value and no completion
        // callback runs.
        Finish(index, false, false);
        ++done;
    }
    --busy_;
    if (busy_ == 0) Compact();
    return done;
}

bool Tweens::IsTweening(const void* key) const {
    // Tweens waiting out a delay count as well; live is tested because ended ones stay in active_
    // until the next compaction.
    return std::any_of(active_.begin(), active_.end(),
                       [&](std::uint32_t i) { return slots_[i].live && slots_[i].key == key; });
}

void Tweens::KillAll() {
    ++busy_;
    for (std::size_t i = 0; i < active_.size(); ++i) Finish(active_[i], false, false);
    --busy_;
    if (busy_ == 0) Compact();
}

}  // namespace platform
