#pragma once
// An animator controller as data (asset type "AnimatorController"): the
// parameters, the states with their clips and the transitions between them.
//
// Asset file example:
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Spawn", "type": "Trigger"}],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "clip": {"length": 1, "loop": true}},
//       {"name": "Walk", "speed": 1.5, "clip": {"length": 0.6, "loop": true,
//          "poses": [{"target": "Body", "kind": "Bob", "axis": [0, 1, 0], "amplitude": 0.05, "frequency": 2}]}},
//       {"name": "Produce", "clip": {"length": 1, "loop": false,
//          "events": [{"time": 0.6, "function": "OnCreated"}]}}],
//     "transitions": [
//       {"from": "Any", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}]},
//       {"from": "Produce", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}}
//
// Names are checked when an Animator binds the controller (DataError naming
// the state, transition or parameter at fault).
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Asset.h"

namespace platform {

/// A named controller parameter.
struct AnimatorParameter {
    std::string name;
    std::string type = "Bool";  ///< "Bool", "Trigger" or "Float"
    bool defaultBool = false;
    float defaultFloat = 0.0f;
    void Reflect(FieldVisitor& v);
};

/// One test of a transition.
struct AnimatorCondition {
    std::string parameter;
    /// "If" (bool/trigger set), "IfNot" (bool clear), "Greater", "Less" (float vs threshold)
    std::string mode = "If";
    float threshold = 0.0f;
    void Reflect(FieldVisitor& v);
};

/// A move from one state (or from any state) to another when every condition
/// holds (and, with `hasExitTime`, once the clip has played far enough).
/// Triggers used by a taken transition are consumed.
struct AnimatorTransition {
    std::string from = "Any";  ///< a state's name, or "Any"
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  ///< normalised clip time (1 = one full play), with hasExitTime
    /// An "Any" transition may restart the state it leads to only when this is set.
    bool canTransitionToSelf = false;
    /// Seconds of animator time over which the poses of the state left fade
    /// into those of the state entered (0 = a cut). Clip time, events and
    /// further transitions run from the moment of the switch.
    float duration = 0.0f;
    void Reflect(FieldVisitor& v);
};

/// Calls the operation `function` of the animator's object at `time` seconds into the clip.
struct AnimationEventKey {
    float time = 0.0f;  ///< seconds from the clip's start
    std::string function;
    void Reflect(FieldVisitor& v);
};

/// A simple procedural pose on one transform, an offset on top of whatever else
/// places it (so tweens of the same transform still work). t is the clip time in seconds.
///   "Bob":    position + axis × amplitude × sin(2π·frequency·t)          (walking bounce)
///   "Sway":   rotation by amplitude° × sin(2π·frequency·t) around axis   (idle, walking sway)
///   "Lean":   rotation by a constant amplitude° around axis               (aiming, shooting)
///   "Shift":  position + axis × amplitude, constant                        (a lowered weapon, a body lying)
///   "Recoil": position + axis × amplitude × (1 − frac(frequency·t))      (a kick per shot)
///   "Fall":   rotation by amplitude° × OutQuad(min(1, t / clip length)) around axis (falling over)
///   "Pulse":  scale × (1 + amplitude × sin(2π·frequency·t))              (squash of a machine)
struct PoseTrack {
    std::string target;  ///< child path under the animator's object ("Body/Arm"); "" = itself
    std::string kind = "Bob";
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float amplitude = 0.0f;  ///< world units (Bob, Shift, Recoil), degrees (Sway, Lean, Fall) or a factor (Pulse)
    float frequency = 1.0f;  ///< cycles per second of clip time
    void Reflect(FieldVisitor& v);
};

struct AnimationClip {
    float length = 1.0f;  ///< seconds, > 0
    bool loop = true;
    std::vector<AnimationEventKey> events;
    std::vector<PoseTrack> poses;
    void Reflect(FieldVisitor& v);
};

struct AnimatorStateData {
    std::string name;
    float speed = 1.0f;  ///< multiplies the animator's playback speed
    AnimationClip clip;
    void Reflect(FieldVisitor& v);
};

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  ///< "" = the first state

    void Reflect(FieldVisitor& v) override;
};

}  // namespace platform
