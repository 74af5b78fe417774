#pragma once
// The enemy base blowing up at the end of a level: a chain of explosion
// points, each flashing its blast and, a moment later, starting to burn and
// smoke, at random short intervals. When the chain is over and a closing
// pause has passed the base reports Completed; the finish sequence starts it
// and moves on to the finish screen from there.
#include <vector>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class ParticleEffect;
}

/// One explosion point of the base: blast, then fires, then smoke.
class Explosion : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;

    /// Plays the blast, waits `_aftedExplosionDelay`, then starts every fire
    /// and every smoke effect. Meant to run as this point's own routine, so
    /// it ends with the point.
    platform::Routine Play();

private:
    platform::Ref<platform::ParticleEffect> _explosion;
    std::vector<platform::Ref<platform::ParticleEffect>> _fire;
    std::vector<platform::Ref<platform::ParticleEffect>> _smoke;
    float _aftedExplosionDelay = 0.3f;  ///< seconds between blast and fire, ≥ 0
};

/// The base as a whole: runs the chain and reports its end.
class BaseDestruction : public platform::Component {
public:
    /// The chain and its closing pause are over; once per started Play.
    platform::Event<> Completed;

    void Reflect(platform::FieldVisitor& v) override;
    /// Collects every Explosion on this object and its active descendants,
    /// in hierarchy order (replacing what the scene set).
    void Awake() override;

    /// Waits `_startDelay`, starts the explosions one after another with a
    /// random gap of 0 … `_maxDelay` after each, waits `_startDelay` again and
    /// raises Completed. Start it as the base's own routine
    /// (`base->StartRoutine(base->Play())`), so it ends with the base.
    platform::Routine Play();

    const std::vector<platform::Ref<Explosion>>& Explosions() const { return _explosions; }

private:
    std::vector<platform::Ref<Explosion>> _explosions;
    float _maxDelay = 0.4f;    ///< seconds, upper bound of the gap between two explosions, ≥ 0
    float _startDelay = 1.0f;  ///< seconds before the first explosion and after the last, ≥ 0
};
