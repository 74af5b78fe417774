/*
 * Each late frame picks one enabled virtual camera, computes its pose and moves the main camera
 * there, at once or through an eased blend. Cameras enter and leave through Add and Remove, and
 * the stamp given in Add settles ties of priority. A blend starts from wherever the main camera
 * stands at the switch, so switching in mid-blend does not jump.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/runtime/GameObject.h"

namespace platform {

namespace {

// Flat at both ends: 0.25 gives about 0.16, 0.5 gives 0.5.
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }

void Place(Camera& main, const CameraPose& pose) {
    main.GetTransform()->SetPositionAndRotation(pose.position, pose.rotation);
}

}  // namespace

// After the tweens (0) so a tween moving a follow target is seen this frame.
CameraRig::CameraRig(World& world) : world_(world) {
    world_.AddSystem(this, 100);
    world_.Provide<CameraRig>(this);
}

CameraRig::~CameraRig() {
    // Cameras still listed would otherwise keep a pointer to a destroyed rig.
    for (VirtualCamera* c : cameras_) c->_rig = nullptr;
    world_.RemoveSystem(this);
    if (world_.Get<CameraRig>() == this) world_.Provide<CameraRig>(nullptr);
}

void CameraRig::Add(VirtualCamera* camera) {
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end()) cameras_.push_back(camera);
    // Adding a listed camera again only renews its stamp, putting it ahead of its equals.
    camera->_enableStamp = ++stamps_;
}

void CameraRig::Remove(VirtualCamera* camera) { std::erase(cameras_, camera); }

VirtualCamera* CameraRig::Choose() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        if (!c->IsActiveAndEnabled()) continue;
        // Compare, never subtract: priorities span the whole int32 range.
        if (!best || c->Priority > best->Priority ||
            (c->Priority == best->Priority && c->EnableStamp() > best->EnableStamp()))
            best = c;
    }
    return best;
}

float CameraRig::BlendProgress() const {
    if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f);
}

void CameraRig::LateFrame(float dt) {
    Camera* main = Camera::Main(world_);
    if (!main) return;
    VirtualCamera* chosen = Choose();
    if (!chosen) {
        // The main camera stays where it is; everChosen_ is kept, so the next camera blends in
        // from there.
        live_.Reset();
        blending_ = false;
        return;
    }
    if (chosen != live_.Get()) {
        live_ = chosen;
        blendFrom_ = CameraPose{main->GetTransform()->Position(), main->GetTransform()->Rotation()};
        blendDuration_ = main->BlendTime();
        blendElapsed_ = 0.0f;
        // The first camera chosen, also after a scene unloads, cuts straight to its pose.
        blending_ = everChosen_ && blendDuration_ > 0.0f;
        everChosen_ = true;
    } else if (blending_) {
        blendElapsed_ += dt;
    }
    const CameraPose target = chosen->ComputePose();
    // The virtual camera takes the full pose even while the main one is still blending.
    chosen->GetTransform()->SetPositionAndRotation(target.position, target.rotation);
    if (!blending_) {
        Place(*main, target);
        return;
    }
    const float t = BlendProgress();
    const float e = EaseInOut(t);
    Place(*main, CameraPose{glm::mix(blendFrom_.position, target.position, e),
                            glm::slerp(blendFrom_.rotation, target.rotation, e)});
    if (t >= 1.0f) blending_ = false;
}

void CameraRig::SceneUnloading() {
    live_.Reset();
    everChosen_ = false;
    blending_ = false;
}

}  // namespace platform
