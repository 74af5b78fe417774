/*
 * Emits, moves and ages the particles of one object. Enabling lists the effect with the
 * RenderScene, whose frame step calls Simulate; that updates the live particles first, then
 * EmitFor works out how many are due and Emit creates them. playing_ covers the whole run and
 * emitting_ only its emission, so a one-shot effect can stop emitting while its last particles
 * live on.
 */
#include "platform/present/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/present/RenderScene.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace platform {

void ParticleEmitterSettings::Reflect(FieldVisitor& v) {
    Field(v, "_duration", duration);
    Field(v, "_looping", looping);
    Field(v, "_playOnAwake", playOnAwake);
    Field(v, "_rate", rate);
    Field(v, "_burst", burst);
    Field(v, "_lifetime", lifetime);
    Field(v, "_speed", speed);
    Field(v, "_spread", spread);
    Field(v, "_size", size);
    Field(v, "_endSize", endSize);
    Field(v, "_color", color);
    Field(v, "_fadeOut", fadeOut);
    Field(v, "_gravity", gravity);
    Field(v, "_maxParticles", maxParticles);
}

void ParticleEffect::Awake() {
    // Room for the most particles up front: simulation never allocates.
    particles_.reserve(static_cast<std::size_t>(std::max(1, _settings.maxParticles)));
}

void ParticleEffect::PrepareStorage() { particles_.reserve(static_cast<std::size_t>(std::max(1, _settings.maxParticles))); }

void ParticleEffect::OnEnable() {
    if (RenderScene* scene = RenderScene::Find(GetWorld())) scene->Add(this);
    if (_settings.playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Stop(true);
    if (scene_) scene_->Remove(this);
}

void ParticleEffect::OnDestroy() {
    if (scene_) scene_->Remove(this);
}

void ParticleEffect::Play() {
    // Also true while a one-shot effect has ended its emission but still has particles; Stop it
    // first to restart it at once.
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    pendingBurst_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    pendingBurst_ = false;
    if (clear) Clear();
}

void ParticleEffect::Clear() { particles_.clear(); }

void ParticleEffect::Emit(int count, ParticleRandom& random) {
    const auto cap = static_cast<std::size_t>(std::max(1, _settings.maxParticles));
    const Transform* t = GetTransform();
    const glm::vec3 origin = t->Position();
    const glm::vec3 up = t->Up();
    const glm::vec3 right = t->Right();
    const glm::vec3 forward = t->Forward();
    // Drawing the cosine evenly between cos(spread) and 1 spreads the directions evenly over the
    // cone's solid angle, where an even angle would crowd the axis. At 180 degrees the cosine
    // covers -1..1, the full sphere.
    const float spread = glm::radians(std::clamp(_settings.spread, 0.0f, 180.0f));
    // Births beyond the cap are dropped, not postponed: EmitFor has already taken them off its
    // count.
    for (int n = 0; n < count && particles_.size() < cap; ++n) {
        // A direction in the cone of half-angle `spread` around the up axis.
        const float cosA = 1.0f - random.Value() * (1.0f - std::cos(spread));
        const float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        const float phi = random.Value() * 2.0f * std::numbers::pi_v<float>;
        const glm::vec3 dir = up * cosA + (right * std::cos(phi) + forward * std::sin(phi)) * sinA;
        Particle p;
        p.position = origin;
        p.velocity = dir * _settings.speed;
        // Kept above zero because Simulate divides by it.
        p.lifetime = std::max(1e-3f, _settings.lifetime);
        p.size = _settings.size;
        p.color = _settings.color;
        particles_.push_back(p);
        ++emitted_;
    }
}

void ParticleEffect::Simulate(float dt, ParticleRandom& random) {
    // Age and move the live particles; drop the dead ones in place.
    const glm::vec3 gravity(0.0f, -9.81f * _settings.gravity, 0.0f);
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.lifetime) return true;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float k = p.age / p.lifetime;
        p.size = _settings.size + (_settings.endSize - _settings.size) * k;
        p.color = _settings.color;
        if (_settings.fadeOut) p.color.a *= 1.0f - k;
        return false;
    });
    // Particles left by a plain Stop are still aged above; only emission ends here.
    if (!playing_) return;
    if (emitting_) EmitFor(dt, random);
    // A finished one-shot effect stops playing once its last particle died.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEffect::EmitFor(float dt, ParticleRandom& random) {
    // A zero duration would give slices of zero length when looping, and the loop below would not
    // end.
    const float duration = std::max(1e-3f, _settings.duration);
    if (pendingBurst_) {
        pendingBurst_ = false;
        Emit(_settings.burst, random);
    }
    float step = dt;
    while (step > 0.0f) {
        // A step is cut where the cycle ends. When looping with duration 1, cycle time 0.75 and dt
        // 0.5, 0.25 s finishes this cycle, the burst fires and 0.25 s goes to the next.
        const float slice = std::min(step, duration - cycleTime_);
        // The fraction is carried over, so slow rates keep their count: at rate 10 and steps of
        // 0.25 s, 2.5 gives 2 with 0.5 kept, then 3.0 gives 3.
        emitCarry_ += std::max(0.0f, _settings.rate) * slice;
        const int whole = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(whole);
        Emit(whole, random);
        cycleTime_ += slice;
        step -= slice;
        if (cycleTime_ >= duration) {
            if (_settings.looping) {
                cycleTime_ = 0.0f;
                Emit(_settings.burst, random);
            } else {
                emitting_ = false;
                return;
            }
        }
    }
}

}  // namespace platform
