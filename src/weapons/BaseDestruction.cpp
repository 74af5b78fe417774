/*
 * Paces the blow-up with nested coroutines: the base's Play starts each point's Play as a separate
 * routine and doesn't await it. Awake must have filled the list by then, since Play only walks
 * what it finds there. Completed therefore follows the pauses alone, whatever the effects are
 * still doing.
 */
#include "weapons/BaseDestruction.h"

#include "platform/present/ParticleEffect.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"

namespace {

void PlayAll(const std::vector<platform::Ref<platform::ParticleEffect>>& effects) {
    for (const auto& e : effects)
        if (platform::ParticleEffect* p = e.Get()) p->Play();
}

}  // namespace

// --- explosion point --------------------------------------------------------

void Explosion::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_explosion", _explosion);
    platform::Field(v, "_fire", _fire);
    platform::Field(v, "_smoke", _smoke);
    platform::Field(v, "_aftedExplosionDelay", _aftedExplosionDelay);
}

platform::Routine Explosion::Play() {
    if (platform::ParticleEffect* blast = _explosion.Get()) blast->Play();
    co_await platform::WaitSeconds{_aftedExplosionDelay};
    PlayAll(_fire);
    PlayAll(_smoke);
}

// --- the base ---------------------------------------------------------------

void BaseDestruction::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_explosions", _explosions);
    platform::Field(v, "_maxDelay", _maxDelay);
    platform::Field(v, "_startDelay", _startDelay);
}

void BaseDestruction::Awake() {
    // Reflect binds this same list, so without the clear a point already set there would be
    // started twice.
    _explosions.clear();
    for (Explosion* e : GetGameObject()->GetComponentsInChildren<Explosion>()) _explosions.emplace_back(e);
}

platform::Routine BaseDestruction::Play() {
    co_await platform::WaitSeconds{_startDelay};
    for (const platform::Ref<Explosion>& ref : _explosions) {
        // Each point runs on its own (its fires start while the chain goes on)
        // and as its own routine, so a point removed mid-show stops alone.
        if (Explosion* e = ref.Get()) e->StartRoutine(e->Play());
        co_await platform::WaitSeconds{platform::Random::Range(0.0f, _maxDelay)};
    }
    // Runs after the last random gap: with the defaults, Completed comes 1.0 to 1.4 s after the
    // last blast, whose fires start at 0.3 s. An empty list still takes both pauses, 2 s.
    co_await platform::WaitSeconds{_startDelay};
    Completed.Raise();
}
