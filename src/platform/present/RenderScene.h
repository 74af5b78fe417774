#pragma once
// What the renderer draws: the enabled MeshRenderers and ParticleEffects of
// active objects. Components list themselves here in OnEnable and leave in
// OnDisable, so the renderer walks two flat lists and never the object tree.
// It is also the System that advances particle effects each frame.
// Install it with platform::Presentation (Presentation.h).
#include <cstdint>
#include <vector>

#include "platform/runtime/World.h"

namespace platform {

class MeshRenderer;
class ParticleEffect;

/// Small fast generator for particle variation (xorshift32).
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    /// Uniform in [0, 1).
    float Value();
    /// Uniform in [min, max).
    float Range(float min, float max) { return min + (max - min) * Value(); }

private:
    std::uint32_t state_;
};

class RenderScene final : public System {
public:
    RenderScene() = default;
    ~RenderScene() override;
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    /// The world's render scene, or null when none is installed (renderers
    /// then simply are not listed).
    static RenderScene* Find(const World& world) { return world.Get<RenderScene>(); }

    /// Enabled renderers of active objects (no particular order).
    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    /// Enabled particle effects of active objects (playing or not; skip the
    /// ones with ParticleCount() == 0).
    const std::vector<ParticleEffect*>& ParticleEffects() const { return effects_; }

    void FrameUpdate(float dt) override;

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(ParticleEffect* e);
    void Remove(ParticleEffect* e);

private:
    template <class T> static void AddTo(std::vector<T*>& list, T* item, RenderScene* scene);
    template <class T> static void RemoveFrom(std::vector<T*>& list, T* item, RenderScene* scene);

    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleEffect*> effects_;
    ParticleRandom random_;
};

}  // namespace platform
