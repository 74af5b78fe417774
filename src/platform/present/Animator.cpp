/*
 * Plays a controller's states on child transforms, with poses computed from formulas instead of
 * keyframes. Bind checks the controller and turns its names into indices; after that each Advance
 * moves the clip time, fires the events it passed, takes at most one transition and applies the
 * poses. Bones are shared by all states and remember the offset now lying on their transform,
 * which is what lets it be taken off again. The controller is held by plain pointer and read every
 * frame, so it has to outlive the binding.
 */
#include "platform/present/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "platform/base/Errors.h"
#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace platform {

namespace {

enum ParamType { kBool = 0, kTrigger = 1, kFloat = 2 };
enum Mode { kIf = 0, kIfNot = 1, kGreater = 2, kLess = 3 };
// The order has to match kNames in ParseKind, which returns the position of the name as the kind.
enum PoseKind { kBob = 0, kSway, kLean, kRecoil, kFall, kPulse, kShift };

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Most repeats of one event in a single frame (a long frame over a short loop).
constexpr int kMaxRepeatsPerFrame = 8;

std::string Where(const AnimatorController& c) {
    return "animator controller '" + (c.Path().empty() ? std::string("<unnamed>") : c.Path()) + "'";
}

int ParseType(const AnimatorController& c, const AnimatorParameter& p) {
    if (p.type == "Bool") return kBool;
    if (p.type == "Trigger") return kTrigger;
    if (p.type == "Float") return kFloat;
    throw DataError(Where(c) + ": parameter '" + p.name + "' has unknown type '" + p.type +
                    "' (expected Bool, Trigger or Float)");
}

int ParseMode(const AnimatorController& c, const AnimatorCondition& cond, int paramType) {
    int mode = -1;
    if (cond.mode == "If") mode = kIf;
    else if (cond.mode == "IfNot") mode = kIfNot;
    else if (cond.mode == "Greater") mode = kGreater;
    else if (cond.mode == "Less") mode = kLess;
    else
        throw DataError(Where(c) + ": condition on '" + cond.parameter + "' has unknown mode '" + cond.mode +
                        "' (expected If, IfNot, Greater or Less)");
    const bool numeric = mode == kGreater || mode == kLess;
    // Comparing the two flags rejects both mismatches at once: Greater or Less on a Bool or
    // Trigger, and If or IfNot on a Float.
    if (numeric != (paramType == kFloat))
        throw DataError(Where(c) + ": condition mode '" + cond.mode + "' does not fit parameter '" +
                        cond.parameter + "' (If/IfNot test Bool and Trigger, Greater/Less test Float)");
    if (mode == kIfNot && paramType == kTrigger)
        throw DataError(Where(c) + ": trigger '" + cond.parameter + "' can only be tested with If");
    return mode;
}

int ParseKind(const AnimatorController& c, const PoseTrack& t) {
    static constexpr const char* kNames[] = {"Bob", "Sway", "Lean", "Recoil", "Fall", "Pulse", "Shift"};
    for (int i = 0; i < 7; ++i)
        if (t.kind == kNames[i]) return i;
    throw DataError(Where(c) + ": pose on '" + t.target + "' has unknown kind '" + t.kind +
                    "' (expected Bob, Sway, Lean, Recoil, Fall, Pulse or Shift)");
}

// Goes down one path segment at a time and gives null as soon as one is missing. For "Arm/Hand" it
// looks up "Arm" (characters 0 to 2), then starts at 4 for "Hand". An empty path yields the root
// itself.
Transform* FindPath(Transform* root, const std::string& path) {
    Transform* t = root;
    std::size_t start = 0;
    while (t && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        t = t->Find(std::string_view(path).substr(start, end - start));
        start = end + 1;
    }
    return t;
}

}  // namespace

void Animator::Reflect(FieldVisitor& v) {
    Field(v, "_controller", _controller);
    Field(v, "_speed", _speed);
}

void Animator::Awake() {
    // The flag is cleared before use, so one preparation serves one Awake. When the quick path
    // fails, the full Bind runs and reports what is wrong.
    const bool rebind = rebind_;
    rebind_ = false;
    if (rebind && Rebind()) return;
    if (_controller) Bind();
}

void Animator::ResetForReuse() {
    handlers_.clear();
    warned_.clear();
    // The tables may be kept only if they were built from the controller the field names now;
    // otherwise the next Awake binds from scratch.
    rebind_ = bound_ && bound_ == _controller.Get();
}

void Animator::PrepareStorage() {
    // Room for the event handlers the owner's components add as they wake
    // (one each, so far), so a copy woken in play adds them without the heap.
    handlers_.reserve(kHandlersAhead);
    if (bound_ || !_controller) return;
    // A broken controller is left to the first Awake, which reports it where
    // a copy made in play would.
    try {
        Bind();
        rebind_ = true;  // Awake finds the bones again on these tables
    } catch (const DataError&) {
    }
}

// The bones in the order Bind made them: each pose target where it first appears.
bool Animator::Rebind() {
    // Tracks refer to bones by index, so each entry must get the same target it had in Bind. For
    // targets A, B, A the first two fill entries 0 and 1 and the third is skipped as known. A
    // missing target, or more or fewer distinct ones than before, returns false.
    std::size_t next = 0;
    for (const auto& s : bound_->states)
        for (const auto& pose : s.clip.poses) {
            Transform* t = FindPath(GetTransform(), pose.target);
            if (!t) return false;
            const auto known = bones_.begin() + static_cast<std::ptrdiff_t>(next);
            if (std::any_of(bones_.begin(), known, [t](const Bone& b) { return b.transform.Get() == t; })) continue;
            if (next == bones_.size()) return false;
            bones_[next++].transform = Ref<Transform>(t);
        }
    if (next != bones_.size()) return false;
    ResetToDefaults();
    return true;
}

void Animator::Update() { Advance(GetTime().deltaTime); }

void Animator::SetController(const AnimatorController* controller) {
    // A refused controller must not stay behind as the one this animator
    // names: the caller may drop it, and the next bind would read it.
    const AssetRef<AnimatorController> previous = _controller;
    _controller = AssetRef<AnimatorController>(controller);
    try {
        Bind();
    } catch (...) {
        // Bind throws before it touches any member, so the tables still belong to the previous
        // controller and putting the field back is enough.
        _controller = previous;
        throw;
    }
}

// Negative speeds become 0, which halts the clip; playback does not run backwards.
void Animator::SetSpeed(float speed) { _speed = std::max(0.0f, speed); }

// Resolves the controller's names to indices once, so a frame compares ints.
// Built aside and swapped in: a broken controller leaves the animator as it was.
void Animator::Bind() {
    const AnimatorController* c = _controller.Get();
    std::vector<Param> params;
    std::vector<Transition> transitions;
    std::vector<std::vector<Track>> stateTracks;
    std::vector<Bone> bones;
    // Stays -1 without a controller or without states, and then Advance returns at once.
    int defaultState = -1;

    if (c) {
        for (const auto& p : c->parameters) {
            if (std::any_of(params.begin(), params.end(), [&](const Param& q) { return q.name == p.name; }))
                throw DataError(Where(*c) + ": parameter '" + p.name + "' is declared twice");
            params.push_back(Param{p.name, ParseType(*c, p), p.defaultBool, p.defaultFloat});
        }
        auto stateIndex = [&](const std::string& name) {
            for (std::size_t i = 0; i < c->states.size(); ++i)
                if (c->states[i].name == name) return static_cast<int>(i);
            return -1;
        };
        for (std::size_t i = 0; i < c->states.size(); ++i) {
            const auto& s = c->states[i];
            // The lookup finds the first state of that name, so a repeat shows as a smaller index:
            // with Idle, Run, Idle the third entry gets 0 instead of 2.
            if (stateIndex(s.name) != static_cast<int>(i))
                throw DataError(Where(*c) + ": state '" + s.name + "' is declared twice");
            // Written as a negated test so that NaN is refused too. The length is a divisor in
            // NormalizedTime, FireEvents and the Fall pose.
            if (!(s.clip.length > 0.0f))
                throw DataError(Where(*c) + ": state '" + s.name + "' has a clip length that is not > 0");
            std::vector<Track> tracks;
            for (const auto& pose : s.clip.poses) {
                Transform* t = FindPath(GetTransform(), pose.target);
                if (!t)
                    throw DataError(Where(*c) + ": state '" + s.name + "': pose target '" + pose.target +
                                    "' is not a child of '" + GetGameObject()->Path() + "'");
                // Tracks that move the same transform share one bone, across states as well, since
                // there must be a single record of the offset on it. The order of first appearance
                // is the one Rebind repeats.
                auto it = std::find_if(bones.begin(), bones.end(),
                                       [&](const Bone& b) { return b.transform.Get() == t; });
                if (it == bones.end()) {
                    Bone bone;
                    bone.transform = Ref<Transform>(t);
                    bones.push_back(bone);
                    it = bones.end() - 1;
                }
                // A unit axis makes the amplitude alone set the size of the movement; a zero axis
                // cannot be normalized and falls back to up.
                glm::vec3 axis = glm::length(pose.axis) > 0.0f ? glm::normalize(pose.axis) : glm::vec3(0, 1, 0);
                tracks.push_back(Track{static_cast<int>(it - bones.begin()), ParseKind(*c, pose), axis,
                                       pose.amplitude, pose.frequency});
            }
            stateTracks.push_back(std::move(tracks));
        }
        auto paramIndex = [&](const std::string& name) {
            for (std::size_t i = 0; i < params.size(); ++i)
                if (params[i].name == name) return static_cast<int>(i);
            return -1;
        };
        for (const auto& tr : c->transitions) {
            Transition out{};
            // Here -1 means any state, but stateIndex also gives -1 for an unknown name, so the
            // next test looks at the text again to tell them apart.
            out.from = (tr.from.empty() || tr.from == "Any") ? -1 : stateIndex(tr.from);
            if (out.from < 0 && !(tr.from.empty() || tr.from == "Any"))
                throw DataError(Where(*c) + ": transition from unknown state '" + tr.from + "'");
            out.to = stateIndex(tr.to);
            if (out.to < 0) throw DataError(Where(*c) + ": transition to unknown state '" + tr.to + "'");
            for (const auto& cond : tr.conditions) {
                const int p = paramIndex(cond.parameter);
                if (p < 0)
                    throw DataError(Where(*c) + ": transition to '" + tr.to + "' tests unknown parameter '" +
                                    cond.parameter + "'");
                out.conditions.push_back(Condition{p, ParseMode(*c, cond, params[p].type), cond.threshold});
            }
            out.hasExitTime = tr.hasExitTime;
            out.exitTime = tr.exitTime;
            out.toSelf = tr.canTransitionToSelf;
            if (!(tr.duration >= 0.0f))
                throw DataError(Where(*c) + ": transition to '" + tr.to + "' has a duration that is not >= 0");
            out.duration = tr.duration;
            transitions.push_back(std::move(out));
        }
        if (!c->states.empty()) {
            // An empty default name selects the first state.
            defaultState = c->defaultState.empty() ? 0 : stateIndex(c->defaultState);
            if (defaultState < 0)
                throw DataError(Where(*c) + ": default state '" + c->defaultState + "' does not exist");
        }
    }

    // All checks are done by now, so the members can change. The old offsets must come off while
    // bones_ still holds them; after the swap nothing would know how much to remove.
    ClearPoses();
    bound_ = c;
    params_ = std::move(params);
    transitions_ = std::move(transitions);
    stateTracks_ = std::move(stateTracks);
    bones_ = std::move(bones);
    defaultState_ = defaultState;
    state_ = -1;
    if (defaultState >= 0) Enter(defaultState);
}

// Starts a state from time zero, also when it is already the current one. The offsets now on the
// bones become the start of the blend, so a transition that interrupts another blend goes on from
// the mixed pose without a jump.
void Animator::Enter(int state, float blend) {
    state_ = state;
    stateTime_ = 0.0f;
    firstFrame_ = true;
    blendDuration_ = blend;
    blendTime_ = 0.0f;
    for (Bone& b : bones_) {
        b.fromPosition = b.position;
        b.fromRotation = b.rotation;
        b.fromScale = b.scale;
    }
}

// Offsets off now, as a freshly bound controller: a reused object starts
// from its rest pose in the default state.
void Animator::OnDisable() {
    // This has to come first, because ResetToDefaults wipes the records of what was applied.
    ClearPoses();
    ResetToDefaults();
}

void Animator::ResetToDefaults() {
    // Keeps the transform and sets everything else back to its initial value; it does not touch
    // the transform, so offsets must already be off.
    for (Bone& b : bones_) b = Bone{b.transform};
    if (bound_) {
        // params_ was filled in the order of the controller's list, so both share the same index.
        // The flag of a trigger is reset here as well.
        for (std::size_t i = 0; i < params_.size() && i < bound_->parameters.size(); ++i) {
            params_[i].b = bound_->parameters[i].defaultBool;
            params_[i].f = bound_->parameters[i].defaultFloat;
        }
    }
    state_ = -1;
    if (defaultState_ >= 0) Enter(defaultState_);
}

// Jumps to the state without testing transitions, and poses the bones at once so the change does
// not wait for the next Update. An unknown name returns false and changes nothing.
bool Animator::Play(std::string_view state) {
    if (!bound_) return false;
    for (std::size_t i = 0; i < bound_->states.size(); ++i) {
        if (bound_->states[i].name == state) {
            Enter(static_cast<int>(i));
            ApplyPoses();
            return true;
        }
    }
    return false;
}

const std::string& Animator::CurrentStateName() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string kNone;
    return (bound_ && state_ >= 0) ? bound_->states[state_].name : kNone;
}

float Animator::NormalizedTime() const {
    if (!bound_ || state_ < 0) return 0.0f;
    // Counted in clip lengths and not wrapped: 1.25 s into a looping 0.5 s clip gives 2.5. A clip
    // that does not loop stops at 1.
    return stateTime_ / bound_->states[state_].clip.length;
}

// --- parameters ---------------------------------------------------------------

Animator::Param* Animator::FindParam(std::string_view name, int type) {
    for (auto& p : params_)
        if (p.name == name) {
            if (p.type != type) {
                WarnOnce("parameter of another type", name);
                return nullptr;
            }
            return &p;
        }
    WarnOnce("no such parameter", name);
    return nullptr;
}

const Animator::Param* Animator::FindParam(std::string_view name) const {
    for (const auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::WarnOnce(std::string_view what, std::string_view name) const {
    std::string key = std::string(what) + ":" + std::string(name);
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log().warn("Animator on '{}': {} '{}'", GetGameObject() ? GetGameObject()->Path() : std::string(), what, name);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = FindParam(name, kBool)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = FindParam(name);
    // Also answers for triggers, which read true while they are set and not yet used up.
    return p && p->type != kFloat && p->b;
}
void Animator::SetTrigger(std::string_view name) {
    // The flag stays up across frames until a transition that tests it is taken, or until it is
    // reset.
    if (Param* p = FindParam(name, kTrigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = FindParam(name, kTrigger)) p->b = false;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = FindParam(name, kFloat)) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return (p && p->type == kFloat) ? p->f : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

// --- playback -------------------------------------------------------------------

void Animator::Advance(float dt) {
    if (!bound_ || state_ < 0) return;
    const AnimatorStateData& state = bound_->states[state_];
    const float step = std::max(0.0f, dt * _speed * state.speed);
    float from = stateTime_;
    float to = stateTime_ + step;
    // Holding the time at the end makes to equal from on later frames, so the final event does not
    // fire again.
    if (!state.clip.loop) to = std::min(to, state.clip.length);
    stateTime_ = to;
    // The state's own speed is left out: with _speed 1, a 0.2 s blend takes 0.2 s even into a
    // state that plays at double speed.
    blendTime_ += std::max(0.0f, dt * _speed);
    const int entered = state_;
    // The interval excludes its start, so a fresh state begins at -1 to let an event at time 0
    // fire.
    if (firstFrame_ || to > from) FireEvents(firstFrame_ ? -1.0f : from, to);
    firstFrame_ = false;
    // An event handler may have switched state (Play); then the new one stands.
    if (state_ == entered) TryTransitions();
    ApplyPoses();
}

// Events at clip time e fire when the clip time passes through e (from, to];
// looping clips repeat them every clip length.
void Animator::FireEvents(float from, float to) {
    const AnimationClip& clip = bound_->states[state_].clip;
    const int state = state_;
    // Events run in list order, not by time, and all repeats of one come together. Both loops stop
    // once a handler changes the state, since the rest belong to the state that was left.
    for (std::size_t i = 0; i < clip.events.size() && state_ == state; ++i) {
        const float L = clip.length;
        // An event placed beyond the end is moved onto it, so it can still be reached.
        const float e = std::clamp(clip.events[i].time, 0.0f, L);
        int count = 0;
        if (!clip.loop) {
            count = (from < e && e <= to) ? 1 : 0;
        } else {
            // Repeat k happens at e + k * L, and these are the first and last k inside the
            // interval. With L = 1, e = 0.25, from = 0.9 and to = 2.3, kMin is 1 and kMax is 2:
            // two calls, for 1.25 and 2.25. The max with 0 drops repeats before the state began,
            // which the starting value -1 would otherwise count.
            const int kMin = std::max(0, static_cast<int>(std::floor((from - e) / L)) + 1);
            const int kMax = static_cast<int>(std::floor((to - e) / L));
            count = std::clamp(kMax - kMin + 1, 0, kMaxRepeatsPerFrame);
        }
        for (int n = 0; n < count && state_ == state; ++n) Fire(clip.events[i].function);
    }
}

void Animator::Fire(const std::string& function) {
    bool handled = false;
    // Handlers may add or remove handlers: walk by index over the ones present now.
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n && i < handlers_.size(); ++i) {
        Handler& h = handlers_[i];
        if (h.function != function || !h.fn) continue;
        // Index 0 marks a handler without an owner, which is not tied to any lifetime. With an
        // owner, the handle is tested before the pointer is used.
        if (h.ownerHandle.index != 0 && !HandleTable::Alive(h.ownerHandle)) continue;
        // Set before the call, so a handler that throws is reported as an error and not as
        // missing.
        handled = true;
        std::function<void()> fn = h.fn;  // the entry may move while it runs
        try {
            fn();
        } catch (const std::exception& ex) {
            LogHookError(h.ownerHandle.index != 0 && HandleTable::Alive(h.ownerHandle) ? h.owner : this,
                         "animation event " + function, ex.what());
        }
    }
    if (!handled) WarnOnce("animation event has no handler", function);
}

void Animator::AddEventHandler(std::string function, const Component* owner, std::function<void()> handler) {
    // Entries of dead owners are dropped on each add, which keeps the list from growing as
    // components come and go.
    std::erase_if(handlers_, [](const Handler& h) { return h.ownerHandle.index != 0 && !HandleTable::Alive(h.ownerHandle); });
    handlers_.push_back(Handler{std::move(function), owner, owner ? owner->GetHandle() : Handle{}, std::move(handler)});
}

void Animator::RemoveEventHandlers(const Component* owner) {
    // Compares pointers only, so the owner is not read. Passing null removes the handlers that
    // were added without one.
    std::erase_if(handlers_, [owner](const Handler& h) { return h.owner == owner; });
}

// Takes the first transition in list order that passes, so the order in the controller is the
// priority. One without conditions or exit time passes as soon as its source state is current.
bool Animator::TryTransitions() {
    for (const Transition& t : transitions_) {
        if (t.from >= 0 && t.from != state_) continue;
        // Without this, an any-state transition whose condition stays true would restart its own
        // target every frame. A transition that names its source state is not held back by the
        // flag.
        if (t.from < 0 && t.to == state_ && !t.toSelf) continue;
        // Exit time is in clip lengths: 0.9 on a 2 s clip means 1.8 s. As a clip that does not
        // loop stops at 1, a larger value is never reached there.
        if (t.hasExitTime && NormalizedTime() < t.exitTime) continue;
        bool ok = true;
        for (const Condition& c : t.conditions) {
            const Param& p = params_[c.param];
            switch (c.mode) {
                case kIf: ok = p.b; break;
                case kIfNot: ok = !p.b; break;
                case kGreater: ok = p.f > c.threshold; break;
                case kLess: ok = p.f < c.threshold; break;
            }
            if (!ok) break;
        }
        if (!ok) continue;
        // Triggers are used up only when the whole transition is taken; one that fails on another
        // condition leaves them set for later transitions and frames.
        for (const Condition& c : t.conditions)
            if (params_[c.param].type == kTrigger) params_[c.param].b = false;
        Enter(t.to, t.duration);
        return true;
    }
    return false;
}

// Poses are offsets from whatever else places a bone: each frame the offset
// applied last frame is taken off and the new one put on, so tweens or game
// code moving the same transform are not overwritten.
void Animator::ApplyPoses() {
    for (Bone& b : bones_) {
        b.nextPosition = glm::vec3(0.0f);
        b.nextRotation = glm::quat(1, 0, 0, 0);
        b.nextScale = 1.0f;
    }
    if (state_ >= 0) {
        const float t = stateTime_;
        const float L = bound_->states[state_].clip.length;
        // Several tracks may drive one bone: position offsets add up, rotations are chained in
        // track order and scales multiply.
        for (const Track& tr : stateTracks_[state_]) {
            Bone& b = bones_[tr.bone];
            // The time is not wrapped at the clip length, so a looping wave runs on smoothly even
            // if the clip holds no whole number of cycles. Frequency 2 reaches its first peak at t
            // = 0.125.
            const float wave = std::sin(kTwoPi * tr.frequency * t);
            switch (tr.kind) {
                case kBob: b.nextPosition += tr.axis * (tr.amplitude * wave); break;
                case kRecoil: {
                    const float cycle = tr.frequency * t;
                    // A sawtooth: full amplitude at the start of each cycle, sinking evenly
                    // towards zero. At cycle 2.25 the fraction is 0.25, which leaves 0.75 of the
                    // amplitude.
                    b.nextPosition += tr.axis * (tr.amplitude * (1.0f - (cycle - std::floor(cycle))));
                    break;
                }
                case kSway: b.nextRotation = b.nextRotation * glm::angleAxis(glm::radians(tr.amplitude * wave), tr.axis); break;
                case kLean: b.nextRotation = b.nextRotation * glm::angleAxis(glm::radians(tr.amplitude), tr.axis); break;
                case kFall: {
                    // Runs once over the clip length and then holds the full angle, even when the
                    // clip loops.
                    const float k = EaseValue(Ease::OutQuad, std::min(1.0f, t / L));
                    b.nextRotation = b.nextRotation * glm::angleAxis(glm::radians(tr.amplitude * k), tr.axis);
                    break;
                }
                // The lower bound keeps the factor above zero, as it is divided out again next
                // frame: amplitude 2 at wave -1 would give -1 and becomes 0.001.
                case kPulse: b.nextScale *= std::max(1e-3f, 1.0f + tr.amplitude * wave); break;
                case kShift: b.nextPosition += tr.axis * tr.amplitude; break;
            }
        }
    }
    if (blendDuration_ > 0.0f && blendTime_ < blendDuration_) {
        // Weight 0 is the offset frozen by Enter and 1 the new state's moving pose; 0.05 s into a
        // 0.2 s blend gives 0.25.
        const float w = blendTime_ / blendDuration_;
        for (Bone& b : bones_) {
            b.nextPosition = glm::mix(b.fromPosition, b.nextPosition, w);
            b.nextRotation = glm::slerp(b.fromRotation, b.nextRotation, w);
            b.nextScale = glm::mix(b.fromScale, b.nextScale, w);
        }
    }
    for (Bone& b : bones_) {
        Transform* tf = b.transform.Get();
        if (!tf) continue;
        // With the transform at 5, an old offset of 1 and a new one of 3, the result is 7, and the
        // 4 that other code placed is kept.
        tf->SetLocalPosition(tf->LocalPosition() - b.position + b.nextPosition);
        // The offset is the rightmost factor, so its inverse cancels it there; turns that other
        // code multiplies on the left are kept.
        tf->SetLocalRotation(tf->LocalRotation() * glm::inverse(b.rotation) * b.nextRotation);
        if (b.scale != 0.0f) tf->SetLocalScale(tf->LocalScale() / b.scale * b.nextScale);
        // These records must match what was just put on, since the next frame and ClearPoses
        // remove exactly this much.
        b.position = b.nextPosition;
        b.rotation = b.nextRotation;
        b.scale = b.nextScale;
    }
}

// Takes the offsets off but leaves the records as they are, so a second call would subtract them
// again. Both callers reset or replace the bones right after.
void Animator::ClearPoses() {
    for (Bone& b : bones_) {
        Transform* tf = b.transform.Get();
        if (!tf) continue;
        tf->SetLocalPosition(tf->LocalPosition() - b.position);
        tf->SetLocalRotation(tf->LocalRotation() * glm::inverse(b.rotation));
        if (b.scale != 0.0f) tf->SetLocalScale(tf->LocalScale() / b.scale);
    }
}

}  // namespace platform
