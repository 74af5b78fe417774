#pragma once
// Animator component: plays an AnimatorController (AnimatorController.h) on
// its scene object. Parameters are set by name (SetBool, SetTrigger,
// SetFloat); each Update the current state's clip advances by
// frame time × playback speed × state speed, its poses are applied to the
// object's child transforms, its animation events fire, and the first
// transition whose conditions hold is taken (at most one per frame).
//
// Animation events: a component that has operations called from clips
// registers them by name, usually when it is created:
//     animator->AddEventHandler("OnCreated", this, [this] { OnCreated(); });
// and removes them in OnDestroy (RemoveEventHandlers(this)); handlers of a
// destroyed owner are skipped anyway. An event with no handler logs one
// warning per name. An error in a handler is logged and the clip goes on.
//
// A transition with a duration cross-fades: the poses of the state left fade
// into those of the state entered over that many seconds.
//
// Switched off (its component disabled or its object deactivated), the
// animator takes its pose offsets off the transforms at once and starts over
// as freshly bound: default state, parameters at their defaults. A pooled
// object reused later so starts from its rest pose, and code that resets the
// transforms of a switched-off object does not fight a stale offset.
//
// Unknown parameter names log a warning (once per name) and are ignored, as
// a designer typo should not stop the game. Designer fields: "_controller"
// (AnimatorController asset), "_speed" (playback speed, ≥ 0).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/present/AnimatorController.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Reusable.h"

namespace platform {

class Animator final : public Component, public Reusable {
public:
    void Reflect(FieldVisitor& v) override;

    /// Binds a controller: resets parameters to their defaults, enters the
    /// default state. DataError when the controller names what it lacks;
    /// the animator then keeps the controller it had, as it was.
    void SetController(const AnimatorController* controller);
    const AnimatorController* Controller() const { return _controller.Get(); }

    // --- parameters ----------------------------------------------------------
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Playback speed, a factor of game time (≥ 0).
    float Speed() const { return _speed; }
    void SetSpeed(float speed);

    // --- state -----------------------------------------------------------------
    /// Name of the current state; "" without a controller.
    const std::string& CurrentStateName() const;
    /// Seconds of clip time since the current state was entered.
    float StateTime() const { return stateTime_; }
    /// StateTime / clip length (grows past 1 on looping clips).
    float NormalizedTime() const;
    /// Enters the named state from its start; false when there is none.
    bool Play(std::string_view state);

    // --- animation events ------------------------------------------------------
    void AddEventHandler(std::string function, const Component* owner, std::function<void()> handler);
    void RemoveEventHandlers(const Component* owner);

    /// Advances by `dt` seconds of game time (Update calls it with the frame time).
    void Advance(float dt);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    /// A pooled copy's next life: no event handlers, no warnings given yet;
    /// with the controller of its last life its Awake only finds the posed
    /// transforms of this copy again instead of binding the controller anew.
    void ResetForReuse() override;
    /// Binds the controller ahead: the first life then rebinds on the tables made here.
    void PrepareStorage() override;

private:
    struct Param {
        std::string name;
        int type;  // 0 bool, 1 trigger, 2 float
        bool b;
        float f;
    };
    struct Condition {
        int param;
        int mode;  // 0 If, 1 IfNot, 2 Greater, 3 Less
        float threshold;
    };
    struct Transition {
        int from;  // -1 = any
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool toSelf;
        float duration;
    };
    struct Track {
        int bone;  // index in bones_
        int kind;
        glm::vec3 axis;
        float amplitude;
        float frequency;
    };
    /// A transform the clips pose, with the offset applied to it last frame.
    struct Bone {
        Ref<Transform> transform;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float scale = 1.0f;
        glm::vec3 nextPosition{0.0f};
        glm::quat nextRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float nextScale = 1.0f;
        // the offset at the start of a cross-fade
        glm::vec3 fromPosition{0.0f};
        glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float fromScale = 1.0f;
    };
    struct Handler {
        std::string function;
        const Component* owner;
        Handle ownerHandle;
        std::function<void()> fn;
    };

    void Bind();
    /// Points the bones of the bound controller at this object's transforms
    /// again (their handles were renewed); false when one is missing.
    bool Rebind();
    /// Enters `state`; `blend` > 0 cross-fades from the poses applied now.
    void Enter(int state, float blend = 0.0f);
    void ResetToDefaults();
    Param* FindParam(std::string_view name, int type);
    const Param* FindParam(std::string_view name) const;
    void WarnOnce(std::string_view what, std::string_view name) const;
    void FireEvents(float from, float to);
    void Fire(const std::string& function);
    void ApplyPoses();
    void ClearPoses();
    bool TryTransitions();

    AssetRef<AnimatorController> _controller;
    float _speed = 1.0f;

    const AnimatorController* bound_ = nullptr;
    std::vector<Param> params_;
    std::vector<Transition> transitions_;
    std::vector<std::vector<Track>> stateTracks_;
    std::vector<Bone> bones_;
    std::vector<Handler> handlers_;
    static constexpr std::size_t kHandlersAhead = 2;  ///< handlers PrepareStorage makes room for
    mutable std::vector<std::string> warned_;
    int state_ = -1;
    int defaultState_ = -1;
    float stateTime_ = 0.0f;
    float blendDuration_ = 0.0f;  // seconds of the cross-fade under way (0: none)
    float blendTime_ = 0.0f;      // seconds of it done
    bool firstFrame_ = true;
    bool rebind_ = false;  // Awake of a pooled copy's next life: Rebind instead of Bind
};

}  // namespace platform
