#pragma once
// Scene elements that change when a trench is captured: objects shown and
// hidden, effects played. One Switchables record per capture point; the
// switcher hooks its records up when it starts.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class TranchCapture;

namespace platform {
class GameObject;
class ParticleEffect;
}  // namespace platform

/// What one capture point switches (designer record).
class Switchables {
public:
    void Reflect(platform::FieldVisitor& v);

    /// Listens to the capture point's Finished.
    void Init();
    /// Stops listening (the record is going away).
    void Release();
    /// Shows, plays, hides and plays, in that order; missing entries are skipped.
    void Switch();

    std::vector<platform::Ref<platform::GameObject>> _openedElement;       ///< shown on capture
    std::vector<platform::Ref<platform::ParticleEffect>> _openedEffects;   ///< played on capture
    std::vector<platform::Ref<platform::GameObject>> _closedEnelement;     ///< hidden on capture
    std::vector<platform::Ref<platform::ParticleEffect>> _closedEffects;   ///< played on capture
    platform::Ref<TranchCapture> _tranchCapture;

private:
    bool _listening = false;
};

class BarricadeSwitcher : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;

    const std::vector<Switchables>& Barricades() const { return _barricades; }

private:
    std::vector<Switchables> _barricades;
    platform::Ref<platform::ParticleEffect> _openEffect;   ///< not read
    platform::Ref<platform::ParticleEffect> _closeEffect;  ///< not read
};
