#pragma once
// A barrack's upgrade station: the speed record is the time between spawns
// (seconds), the capacity record the squad size (soldiers, taken from the
// barrack's kind of troops). Each push hands the spawner the squad size (the
// record's value truncated toward zero), the training time and the speed
// level, then restarts its countdown.
//
// The spot is listened to only `_triggerEnableDelay` seconds after the
// station is enabled, so a player standing on it when the level starts is
// not noticed until stepping off and on again. Disabling the station within
// that delay cancels the pending start.
#include "economy/Upgrader.h"

class FriendlyBotSpawner;

class BarrackUpgrader : public Upgrader {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Starts listening to the spot (called `_triggerEnableDelay` after enabling).
    void EnableTrigger() { AttachTrigger(); }
    FriendlyBotSpawner* Spawner() const { return _spawner.Get(); }

protected:
    void LoadSpeed(const std::string& key, UpgradableData& into) override;
    void LoadCapacity(const std::string& key, UpgradableData& into) override;
    void PushData() override;
    void OnUpgraded(bool speed) override;
    void CheckSetup() const override;

private:
    platform::Ref<FriendlyBotSpawner> _spawner;
    float _triggerEnableDelay = 3.0f;  ///< seconds; fixed, not scene data
};
