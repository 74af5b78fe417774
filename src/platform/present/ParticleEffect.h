#pragma once
// ParticleEffect component: emits camera-facing particles from its object.
// Play starts an emission cycle (a burst, then a steady rate for the cycle's
// duration, again and again when looping); Stop ends emission and leaves
// live particles to finish (or clears them). Particles live in world space,
// so a moving emitter leaves them behind. The world's RenderScene advances
// every enabled effect once per frame (FrameUpdate, game time).
//
// IsPlaying: true from Play until Stop, or, for a non-looping effect, until
// its cycle has ended and its last particle has died.
// Deactivating the object stops the effect and clears its particles.
// Particles draw their randomness from the RenderScene's own generator, so
// effects never shift the game's shared random sequence.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Reusable.h"

namespace platform {

/// Emitter settings (designer fields of ParticleEffect).
struct ParticleEmitterSettings {
    float duration = 1.0f;       ///< seconds of one emission cycle, > 0
    bool looping = false;        ///< start the next cycle when one ends
    bool playOnAwake = false;    ///< Play when the object becomes active
    float rate = 10.0f;          ///< particles per second during a cycle, ≥ 0
    std::int32_t burst = 0;      ///< particles at the start of each cycle, ≥ 0
    float lifetime = 1.0f;       ///< seconds a particle lives, > 0
    float speed = 2.0f;          ///< world units per second at birth
    float spread = 25.0f;        ///< degrees, half-angle of the cone around the object's up axis
    float size = 0.2f;           ///< world units, side of the particle's quad
    float endSize = 0.2f;        ///< world units at the end of its life
    glm::vec4 color{1.0f};       ///< RGBA at birth
    bool fadeOut = true;         ///< alpha falls to 0 over the lifetime
    float gravity = 0.0f;        ///< factor of (0, −9.81, 0)
    std::int32_t maxParticles = 100;  ///< live particles at most, ≥ 1

    /// Flat fields "_duration", "_looping", ... "_maxParticles".
    void Reflect(FieldVisitor& v);
};

struct Particle {
    glm::vec3 position{0.0f};  ///< world
    glm::vec3 velocity{0.0f};  ///< world units per second
    float age = 0.0f;          ///< seconds
    float lifetime = 1.0f;     ///< seconds
    float size = 0.2f;         ///< world units, current
    glm::vec4 color{1.0f};     ///< current RGBA
};

class ParticleRandom;

class ParticleEffect final : public Component, public Reusable {
public:
    void Reflect(FieldVisitor& v) override { _settings.Reflect(v); }

    ParticleEmitterSettings& Settings() { return _settings; }
    const ParticleEmitterSettings& Settings() const { return _settings; }

    /// Starts a cycle; does nothing while already playing.
    void Play();
    /// Ends emission; `clear` also removes the live particles.
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return playing_; }
    /// Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }

    std::span<const Particle> Particles() const { return particles_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Particles emitted since creation (tests, statistics).
    std::uint64_t EmittedCount() const { return emitted_; }

    /// Advances emission and particles by `dt` seconds (RenderScene calls it).
    void Simulate(float dt, ParticleRandom& random);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// A pooled copy's next life counts its particles from 0.
    void ResetForReuse() override { emitted_ = 0; }
    /// The particles' room, which Awake would make.
    void PrepareStorage() override;

private:
    friend class RenderScene;
    void Emit(int count, ParticleRandom& random);
    void EmitFor(float dt, ParticleRandom& random);

    ParticleEmitterSettings _settings;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool pendingBurst_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::uint64_t emitted_ = 0;
    class RenderScene* scene_ = nullptr;
    int sceneIndex_ = -1;
};

}  // namespace platform
