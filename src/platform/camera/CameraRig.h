#pragma once
// Puts the main camera where the shown virtual camera is, each frame after
// every LateUpdate (a System in LateFrame; also the service
// `world.Get<CameraRig>()`).
//
// The shown camera is the enabled virtual camera of highest `Priority`;
// among equal priorities the one enabled most recently. When the choice
// changes, the main camera blends from where it is to the new camera over
// the main camera's `BlendTime` (ease in and out: position along a straight
// line, rotation the shortest way), following the new camera as it moves.
// The very first choice is a cut. Without any enabled virtual camera the
// main camera stays where it is.
//
//     platform::World world;
//     platform::CameraRig rig(world);   // installs and withdraws itself
#include <cstdint>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/World.h"

namespace platform {

class CameraRig final : public System {
public:
    explicit CameraRig(World& world);
    ~CameraRig() override;
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    /// The camera shown (or being blended to), or null.
    VirtualCamera* LiveCamera() const { return live_.Get(); }
    /// The camera that would be chosen now.
    VirtualCamera* Choose() const;
    bool IsBlending() const { return blending_; }
    /// 0 … 1 through the current blend (1 when not blending).
    float BlendProgress() const;

    void LateFrame(float dt) override;
    void SceneUnloading() override;

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);

private:
    World& world_;
    std::vector<VirtualCamera*> cameras_;
    std::uint64_t stamps_ = 0;
    Ref<VirtualCamera> live_;
    bool everChosen_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    float blendDuration_ = 0.0f;
    CameraPose blendFrom_;
};

}  // namespace platform
