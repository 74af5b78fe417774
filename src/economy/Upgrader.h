#pragma once
// An upgrade station: a spot on the ground where the player stops to buy
// upgrades. It owns two upgradable records, a speed record and a capacity
// record, loads them from the settings store (or builds them from the tuning
// asset the first time), pushes their values into what it governs, and saves
// a record whenever it is upgraded.
//
// Standing on the spot for `InteractionDelay` raises Enter (the upgrade panel
// opens); leaving raises Exit. The panel calls Upgrade with the record the
// player chose.
//
// Settings keys: "SpeedSaveKey" and "CapacitySaveKey" followed by `ID`.
// Both kinds of station use these prefixes and the store is shared by all
// levels, so two stations with the same ID (in one level or in different
// ones) read and write the same records: that is how a barrack keeps its
// upgrades across levels. A fresh record is not written until its first
// upgrade.
//
// Records that cannot be used (a barrack whose troops have no capacity
// record, unset references) are reported when the station wakes, naming the
// station, and leave it inert: it pushes nothing and never opens the panel.
// A stored record that does not read back, or breaks the record's rules, is
// reported and replaced by a fresh one from the tuning asset for this run;
// the stored text stays until an upgrade rewrites it.
//
// Derived stations: BarrackUpgrader (a barrack's spawner) and PlayerUpgrader
// (the player's walking speed and carrying capacity).
#include <memory>
#include <optional>
#include <string>

#include "economy/UpgradableData.h"
#include "model/Timer.h"
#include "platform/audio/SoundCue.h"
#include "platform/base/Event.h"
#include "platform/runtime/Asset.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"

class BarcakDataBase;

namespace Velmor::IdleGame {
class SoftCurrencyHolder;
template <class T> class Trigger;
}  // namespace Velmor::IdleGame

class Upgrader : public platform::Component, public platform::Reusable {
public:
    /// The player has stood on the spot for InteractionDelay (the panel opens).
    platform::Event<Upgrader*> Enter;
    /// The standing player left.
    platform::Event<Upgrader*> Exit;
    /// The records were pushed into their target (at start and after every upgrade).
    platform::Event<Upgrader*> DataUpdated;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override { DetachTrigger(); }
    /// Awake reads everything else a life uses afresh.
    void ResetForReuse() override { _waiting = false; }
    /// The settings keys made ahead, for a station asleep until its zone is bought.
    /// Also room in the records for the longest price list of the asset.
    void PrepareStorage() override;

    /// Buys one level of `data`, which must be SpeedData or CapacityData (any
    /// other record is ignored): spends its price from the standing player's
    /// wallet, upgrades the record, saves it and pushes it. Nothing happens
    /// without a wallet on the spot, when the wallet is short or paused, or at
    /// the top level, so no money is ever taken for nothing.
    void Upgrade(const UpgradableData* data);
    /// The standing player's wallet holds the price of `data`'s next level.
    bool HasMoney(const UpgradableData* data) const;
    /// `data` is below its top level.
    bool HasSpace(const UpgradableData* data) const;

    /// The records; null while the station is inert (see above).
    const UpgradableData* SpeedData() const { return _ready ? &_speedData : nullptr; }
    const UpgradableData* CapacityData() const { return _ready ? &_capacityData : nullptr; }
    const std::string& SpeedSaveKey() const { return _speedSaveKey; }
    const std::string& CapacitySaveKey() const { return _capacitySaveKey; }
    int ID() const { return _id; }
    /// The wallet of the player standing on the spot, or null.
    Velmor::IdleGame::SoftCurrencyHolder* CurrencyHolder() const;
    /// The pending interaction countdown, or null.
    const Velmor::IdleGame::Model::ITimer* Timer() const { return _waiting ? &_timer : nullptr; }

    static constexpr const char* SpeedKeyPrefix = "SpeedSaveKey";
    static constexpr const char* CapacityKeyPrefix = "CapacitySaveKey";

protected:
    /// The speed record stored under `key`, else a fresh one from the asset,
    /// made in `into`.
    virtual void LoadSpeed(const std::string& key, UpgradableData& into) = 0;
    /// The capacity record stored under `key`, else a fresh one from the
    /// asset, made in `into`. Throws DataError when the station has no
    /// capacity record.
    virtual void LoadCapacity(const std::string& key, UpgradableData& into) = 0;
    /// Pushes both records into the station's target, then raises DataUpdated.
    virtual void PushData() = 0;
    /// After a record was bought and saved (log lines).
    virtual void OnUpgraded(bool /*speed*/) {}
    /// Before the records are loaded: DataError for a missing reference.
    virtual void CheckSetup() const {}

    /// The stored record under `key` when it reads back and keeps its rules.
    std::optional<UpgradableData> LoadStored(const std::string& key) const;
    /// The tuning asset; DataError naming the station when it is unset.
    const BarcakDataBase& DataBase() const;
    /// "Barrack/Upgrade Station: BarrackUpgrader", the start of its messages.
    std::string Describe() const;

    /// Attaches to / detaches from the spot's Enter and Exit (idempotent).
    void AttachTrigger();
    void DetachTrigger();

    /// Whether the records loaded; an inert station does nothing.
    bool Ready() const { return _ready; }

private:
    void OnSpotEntered(Velmor::IdleGame::SoftCurrencyHolder* holder);
    void OnSpotLeft(Velmor::IdleGame::SoftCurrencyHolder* holder);
    void Save(const std::string& key, UpgradableData& data) const;
    /// `_speedSaveKey` and `_capacitySaveKey` for the current ID (kept while it stays).
    void MakeSaveKeys();

    platform::Ref<Velmor::IdleGame::Trigger<Velmor::IdleGame::SoftCurrencyHolder>> _trigger;
    platform::AssetRef<BarcakDataBase> _dataBase;
    int _id = 0;                       ///< names the two settings keys
    float _interactionDelay = 0.5f;    ///< seconds standing on the spot before Enter
    platform::SoundCue _upgradeSound;  ///< played when a level is bought

    platform::Ref<Velmor::IdleGame::SoftCurrencyHolder> _currencyHolder;
    // The interaction countdown, kept for every visit: a visit restarts it.
    Velmor::IdleGame::Model::Timer _timer;
    bool _waiting = false;  ///< the countdown of a standing player runs
    std::string _speedSaveKey, _capacitySaveKey;
    std::optional<int> _saveKeysFor;  ///< the ID the keys were made for
    // The records in use (valid once `_ready`) and the two an Awake loads
    // into before swapping them in: their price lists' storage goes round
    // between the pairs instead of being made anew at every wake.
    UpgradableData _speedData, _capacityData;
    UpgradableData _loadingSpeed, _loadingCapacity;
    bool _ready = false;
    bool _triggerAttached = false;
};
