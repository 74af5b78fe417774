/*
 * Heals a soldier with an item from the visitor's stack: CanInteract checks that one lies on the
 * healing layers, and InteractAction finds it again, removes it, resets the health and sends it
 * flying to the zone.
 */
#include "units/HealingZone.h"

#include "platform/base/Errors.h"
#include "platform/present/ParticleEffect.h"
#include "platform/runtime/GameObject.h"
#include "stacks/ItemFlight.h"
#include "stacks/StackPresenter.h"
#include "units/Health.h"

namespace Velmor::IdleGame {

void HealingZone::Reflect(platform::FieldVisitor& v) {
    StackInteractableZone::Reflect(v);
    platform::Field(v, "_health", _health);
    platform::Field(v, "_layers", _layers);
    platform::Field(v, "_takeSpeed", _takeSpeed);
    platform::Field(v, "_takeOneItem", _takeOneItem);
    platform::Field(v, "_healEffect", _healEffect);
}

bool HealingZone::CanInteract(StackPresenter* enteredStack) {
    // The action clears InTrigger, so with _takeOneItem set a second item is refused until that
    // flag is true again.
    if (!InTrigger && _takeOneItem) return false;
    return FindFromBottom(*enteredStack, _layers) != nullptr;
}

void HealingZone::InteractAction(StackPresenter* enteredStack) {
    Model::StackableObject* item = FindFromBottom(*enteredStack, _layers);
    InTrigger = false;
    // Switching the volume off ends the visit at once, so the player standing
    // here does not hand in a second kit.
    if (auto* trigger = GetTrigger()) trigger->Disable();
    if (!item) throw platform::InvalidOperationError("Can't remove object from stack");
    enteredStack->RemoveFromStack(item);
    // Raises HealthReseted, on which FriendlyBot clears its dying mark, so a DieNow that comes
    // later does nothing.
    if (_health) _health->ResetHealth();
    if (_healEffect) _healEffect->Play();
    FlyAndDestroy(item, GetTransform()->Position(), _takeSpeed);
}

}  // namespace Velmor::IdleGame
