#pragma once
// The zone on a wounded friendly soldier: a medical kit from the visitor's
// stack heals it. One kit per wounded phase: the action switches the zone's
// own volume off, and the soldier's wounded state switches it on again.
#include "platform/runtime/Object.h"
#include "stacks/StackZones.h"

class Health;

namespace platform {
class ParticleEffect;
}

namespace Velmor::IdleGame {

class HealingZone : public StackInteractableZone {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    bool CanInteract(StackPresenter* enteredStack) override;
    void InteractAction(StackPresenter* enteredStack) override;

private:
    platform::Ref<::Health> _health;  ///< the wounded soldier's health
    StackableLayerMask _layers;       ///< layers of healing items
    float _takeSpeed = 0.2f;          ///< seconds of the kit's flight
    bool _takeOneItem = true;
    platform::Ref<platform::ParticleEffect> _healEffect;
};

}  // namespace Velmor::IdleGame
