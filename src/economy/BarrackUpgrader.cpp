#include "economy/BarrackUpgrader.h"

#include <cmath>
#include <limits>

#include "battle/FriendlyBotSpawner.h"
#include "economy/BarcakDataBase.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace {

const char* TroopsName(TroopsType type) {
    switch (type) {
        case TroopsType::Infantry: return "Infantry";
        case TroopsType::HeavyInfantry: return "HeavyInfantry";
        case TroopsType::Grenadier: return "Grenadier";
        case TroopsType::Prereload: return "Prereload";
        case TroopsType::Reload: return "Reload";
    }
    return "an unknown troops type";
}

// Truncation toward zero (3.9 soldiers is a squad of 3); values past the int
// range, only possible with broken data, stop at its ends.
int SquadSize(float value) {
    constexpr float kLimit = 2147483648.0f;  // 2^31
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<int>::max();
    if (value <= -kLimit) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void BarrackUpgrader::Reflect(platform::FieldVisitor& v) {
    Upgrader::Reflect(v);
    platform::Field(v, "_spawner", _spawner);
}

void BarrackUpgrader::CheckSetup() const {
    if (!_spawner) throw platform::DataError(Describe() + ": field '_spawner' is not set");
    const TroopsType type = _spawner->TroopsType();
    if (!BarcakDataBase::HasCapacityData(type))
        throw platform::DataError(Describe() + ": its barrack '" + _spawner->GetGameObject()->Path() + "' trains " +
                                  TroopsName(type) + " soldiers, which have no capacity record in the tuning asset; " +
                                  "a barrack with an upgrade station must train Infantry, HeavyInfantry or Grenadier");
}

void BarrackUpgrader::LoadSpeed(const std::string& key, UpgradableData& into) {
    if (auto stored = LoadStored(key)) {
        into = std::move(*stored);
        return;
    }
    DataBase().MakeSpeedData(into);
}

void BarrackUpgrader::LoadCapacity(const std::string& key, UpgradableData& into) {
    if (auto stored = LoadStored(key)) {
        into = std::move(*stored);
        return;
    }
    // CheckSetup made sure the troops type has a record.
    DataBase().MakeCapacityData(_spawner->TroopsType(), into);
}

void BarrackUpgrader::OnEnable() { Invoke<&BarrackUpgrader::EnableTrigger>(_triggerEnableDelay); }

void BarrackUpgrader::OnDisable() {
    // A start still pending would attach a disabled station to the spot.
    CancelInvoke<&BarrackUpgrader::EnableTrigger>();
    Upgrader::OnDisable();
}

void BarrackUpgrader::PushData() {
    FriendlyBotSpawner* spawner = _spawner.Get();
    if (spawner) {
        // Every squad size the upgrades lead to is made ready now: an upgrade
        // in the battle then trains from copies already there.
        spawner->PrepareSoldiers(SquadSize(CapacityData()->HighestValue()));
        spawner->Init(SquadSize(CapacityData()->Value()), SpeedData()->Value(), SpeedData()->Level());
        spawner->UpdateStatus();
    }
    DataUpdated.Raise(this);
}

void BarrackUpgrader::OnUpgraded(bool speed) { platform::Log().info(speed ? "UpgradeSpeed" : "UpgradeCapacity"); }
