/*
 * Feeds the player's two upgrade records to the character. Records come from storage when
 * LoadStored has one, otherwise from the tuning data; PushData then hands them to the steering and
 * to the stacks found on the `_movement` object. PrepareStorage can run before Awake to make room,
 * and Awake builds the real list.
 */
#include "economy/PlayerUpgrader.h"

#include "economy/BarcakDataBase.h"
#include "flow/BodyMovement.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"

using Velmor::IdleGame::PlayerStackPresenter;

void PlayerUpgrader::Reflect(platform::FieldVisitor& v) {
    Upgrader::Reflect(v);
    platform::Field(v, "_movement", _movement);
}

void PlayerUpgrader::CheckSetup() const {
    if (!_movement) throw platform::DataError(Describe() + ": field '_movement' is not set");
}

// The stacks are listed before the base Awake, so a push made from there reaches them.
void PlayerUpgrader::Awake() {
    _stackPresenters.clear();
    _found.clear();
    if (_movement) _movement->GetGameObject()->GetComponents(_found);
    for (PlayerStackPresenter* p : _found) _stackPresenters.emplace_back(p);
    _found.clear();
    Upgrader::Awake();
}

void PlayerUpgrader::PrepareStorage() {
    Upgrader::PrepareStorage();
    if (!_movement) return;
    _movement->GetGameObject()->GetComponents(_found);
    _stackPresenters.reserve(_found.size());
    // The tuning asset's record tops out where a stored one does; broken data
    // is left to Awake, which reports it as the station wakes.
    try {
        // Only the room is made here; `_stackPresenters` itself stays empty until Awake.
        const UpgradableData capacity = DataBase().GetNewPlayerCapacityData();
        for (PlayerStackPresenter* p : _found) p->ReserveFor(capacity);
    } catch (const platform::DataError&) {
    }
    _found.clear();
}

// A stored record replaces `into` whole, price list and top level included; the tuning data is
// read only when nothing is stored.
void PlayerUpgrader::LoadSpeed(const std::string& key, UpgradableData& into) {
    if (auto stored = LoadStored(key)) {
        into = std::move(*stored);
        return;
    }
    DataBase().MakePlayerSpeedData(into);
}

void PlayerUpgrader::LoadCapacity(const std::string& key, UpgradableData& into) {
    if (auto stored = LoadStored(key)) {
        into = std::move(*stored);
        return;
    }
    DataBase().MakePlayerCapacityData(into);
}

// DataUpdated comes last, so listeners find the steering and the stacks already on the new
// records.
void PlayerUpgrader::PushData() {
    if (auto* movement = _movement.Get()) movement->SetSpeedData(*SpeedData());
    for (const auto& presenter : _stackPresenters)
        if (PlayerStackPresenter* p = presenter.Get()) p->SetCapacity(*CapacityData());
    DataUpdated.Raise(this);
}
