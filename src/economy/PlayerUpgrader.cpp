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

void PlayerUpgrader::Awake() {
    _stackPresenters.clear();
    if (_movement)
        for (PlayerStackPresenter* p : _movement->GetGameObject()->GetComponents<PlayerStackPresenter>())
            _stackPresenters.emplace_back(p);
    Upgrader::Awake();
}

UpgradableData PlayerUpgrader::LoadSpeed(const std::string& key) {
    if (auto stored = LoadStored(key)) return *stored;
    return DataBase().GetNewPlayerSpeedData();
}

UpgradableData PlayerUpgrader::LoadCapacity(const std::string& key) {
    if (auto stored = LoadStored(key)) return *stored;
    return DataBase().GetNewPlayerCapacityData();
}

void PlayerUpgrader::PushData() {
    if (auto* movement = _movement.Get()) movement->SetSpeedData(*SpeedData());
    for (const auto& presenter : _stackPresenters)
        if (PlayerStackPresenter* p = presenter.Get()) p->SetCapacity(*CapacityData());
    DataUpdated.Raise(this);
}
