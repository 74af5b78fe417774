/*
 * Ties the members of the controller types to the keys of an asset file, nested as the data is:
 * controller to states, state to clip, clip to events and poses. Values pass through unchecked,
 * with types, modes and kinds kept as plain strings.
 */
#include "platform/present/AnimatorController.h"

namespace platform {

// The quoted keys are the file format, so renaming one means changing the existing assets too.
void AnimatorParameter::Reflect(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "type", type);
    Field(v, "defaultBool", defaultBool);
    Field(v, "defaultFloat", defaultFloat);
}

void AnimatorCondition::Reflect(FieldVisitor& v) {
    Field(v, "parameter", parameter);
    Field(v, "mode", mode);
    Field(v, "threshold", threshold);
}

void AnimatorTransition::Reflect(FieldVisitor& v) {
    Field(v, "from", from);
    Field(v, "to", to);
    Field(v, "conditions", conditions);
    Field(v, "hasExitTime", hasExitTime);
    // A share of the clip, unlike duration in seconds: 0.5 on a 0.6 s clip is 0.3 s of clip time.
    Field(v, "exitTime", exitTime);
    Field(v, "canTransitionToSelf", canTransitionToSelf);
    Field(v, "duration", duration);
}

void AnimationEventKey::Reflect(FieldVisitor& v) {
    Field(v, "time", time);
    Field(v, "function", function);
}

void PoseTrack::Reflect(FieldVisitor& v) {
    Field(v, "target", target);
    Field(v, "kind", kind);
    Field(v, "axis", axis);
    Field(v, "amplitude", amplitude);
    Field(v, "frequency", frequency);
}

void AnimationClip::Reflect(FieldVisitor& v) {
    Field(v, "length", length);
    Field(v, "loop", loop);
    Field(v, "events", events);
    Field(v, "poses", poses);
}

void AnimatorStateData::Reflect(FieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "speed", speed);
    Field(v, "clip", clip);
}

void AnimatorController::Reflect(FieldVisitor& v) {
    Field(v, "parameters", parameters);
    Field(v, "states", states);
    Field(v, "transitions", transitions);
    // Held by name, so reordering states matters only when it is empty.
    Field(v, "defaultState", defaultState);
}

}  // namespace platform
