/*
 * Connects a zone's Unlocked event to a list of buildings that are switched on together.
 */
#include "economy/SerialActivation.h"

#include "economy/BuyZonePresenter.h"
#include "platform/runtime/GameObject.h"

void UnlockedBuildings::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_originallyIncluded", _originallyIncluded);
}

void UnlockedBuildings::Awake() { GetGameObject()->SetActive(_originallyIncluded); }

void SerialActivator::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_buyZonePresenter", _buyZonePresenter);
    platform::Field(v, "_unlockedBuildings", _unlockedBuildings);
}

void SerialActivator::OnEnable() {
    // Add and Remove must name the same method and object, so that the zone does not call a
    // disabled activator.
    if (_buyZonePresenter) _buyZonePresenter->Unlocked.Add<&SerialActivator::OnUnlocked>(this);
}

void SerialActivator::OnDisable() {
    if (_buyZonePresenter) _buyZonePresenter->Unlocked.Remove<&SerialActivator::OnUnlocked>(this);
}

void SerialActivator::OnUnlocked(Velmor::IdleGame::BuyZonePresenter*) {
    // Entries that are unset or whose building is gone are skipped; the rest are still revealed.
    for (auto& building : _unlockedBuildings)
        if (UnlockedBuildings* b = building.Get()) b->GetGameObject()->SetActive(true);
}
