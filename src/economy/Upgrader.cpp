#include "economy/Upgrader.h"

#include "economy/BarcakDataBase.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "platform/base/Errors.h"
#include "platform/base/SavedJson.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

#include <utility>

using Velmor::IdleGame::SoftCurrencyHolder;

void Upgrader::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "Trigger", _trigger);
    platform::Field(v, "DataBase", _dataBase);
    platform::Field(v, "ID", _id);
    platform::Field(v, "InteractionDelay", _interactionDelay);
    platform::Field(v, "UpgradeSound", _upgradeSound);
}

std::string Upgrader::Describe() const { return GetGameObject()->Path() + ": " + TypeName(); }

const BarcakDataBase& Upgrader::DataBase() const {
    if (!_dataBase) throw platform::DataError(Describe() + ": field 'DataBase' is not set");
    return *_dataBase;
}

SoftCurrencyHolder* Upgrader::CurrencyHolder() const { return _currencyHolder.Get(); }

// --- loading -----------------------------------------------------------------

void Upgrader::MakeSaveKeys() {
    if (_saveKeysFor == _id) return;
    _speedSaveKey = SpeedKeyPrefix + std::to_string(_id);
    _capacitySaveKey = CapacityKeyPrefix + std::to_string(_id);
    _saveKeysFor = _id;
}

void Upgrader::Awake() {
    MakeSaveKeys();
    CheckSetup();
    DataBase();
    // Both or neither: a station with one record would push half its values.
    LoadSpeed(_speedSaveKey, _loadingSpeed);
    LoadCapacity(_capacitySaveKey, _loadingCapacity);
    std::swap(_speedData, _loadingSpeed);
    std::swap(_capacityData, _loadingCapacity);
    _ready = true;
}

void Upgrader::PrepareStorage() {
    MakeSaveKeys();
    if (!_dataBase) return;  // reported by Awake
    const std::size_t prices = _dataBase->LongestPriceList();
    for (UpgradableData* record : {&_speedData, &_capacityData, &_loadingSpeed, &_loadingCapacity})
        record->ReservePrices(prices);
}

std::optional<UpgradableData> Upgrader::LoadStored(const std::string& key) const {
    platform::ISettingsStore* store = platform::ISettingsStore::Current();
    if (!store) throw platform::InvalidOperationError("no settings store is installed");
    if (!platform::ISavedJsonCodec::Current()) throw platform::InvalidOperationError("no saved JSON codec is installed");
    if (!store->HasKey(key)) return std::nullopt;
    UpgradableData stored;
    try {
        platform::FromSavedJson(store->GetString(key), stored);
    } catch (const platform::SavedJsonError& e) {
        platform::Log().warn("{}: saved record '{}' unreadable, starting from the tuning asset: {}", Describe(), key,
                             e.what());
        return std::nullopt;
    }
    if (std::string problem = stored.Problem(); !problem.empty()) {
        platform::Log().warn("{}: saved record '{}' is broken ({}), starting from the tuning asset", Describe(), key,
                             problem);
        return std::nullopt;
    }
    return stored;
}

void Upgrader::Start() {
    if (Ready()) PushData();
}

// --- the spot ----------------------------------------------------------------

void Upgrader::AttachTrigger() {
    if (_triggerAttached || !_trigger) return;
    _trigger->Enter.Add<&Upgrader::OnSpotEntered>(this);
    _trigger->Exit.Add<&Upgrader::OnSpotLeft>(this);
    _triggerAttached = true;
}

void Upgrader::DetachTrigger() {
    if (_triggerAttached && _trigger) {
        _trigger->Enter.Remove<&Upgrader::OnSpotEntered>(this);
        _trigger->Exit.Remove<&Upgrader::OnSpotLeft>(this);
    }
    _triggerAttached = false;
    // A station that stops listening forgets who stood on it: its Exit would
    // never come, and a countdown left running would open the panel later.
    _currencyHolder.Reset();
    _waiting = false;
}

void Upgrader::OnSpotEntered(SoftCurrencyHolder* holder) {
    if (!Ready()) return;
    _currencyHolder = platform::Ref<SoftCurrencyHolder>(holder);
    // A fresh countdown for each visit, on the same timer (nothing listens to it).
    _timer.Reset();
    _timer.Start(_interactionDelay);
    _waiting = true;
}

void Upgrader::OnSpotLeft(SoftCurrencyHolder* holder) {
    if (!holder || holder != _currencyHolder.Get()) return;
    _currencyHolder.Reset();
    // Leaving before the delay ran out never opens the panel.
    _waiting = false;
    Exit.Raise(this);
}

// The countdown is read after each tick rather than through its Completed
// event, so the timer is never dropped inside its own raise, and a delay of 0
// opens the panel on the next frame instead of never (a Timer started with 0
// stays idle and raises nothing).
void Upgrader::Update() {
    if (!_waiting) return;
    _timer.Tick(GetTime().deltaTime);
    if (_waiting && _timer.TimeLeft() <= 0.0f) {
        _waiting = false;
        Enter.Raise(this);
    }
}

// --- buying ------------------------------------------------------------------

bool Upgrader::HasMoney(const UpgradableData* data) const {
    const SoftCurrencyHolder* wallet = CurrencyHolder();
    if (!wallet || !data) return false;
    const std::optional<std::int32_t> price = data->Price();
    return price && wallet->Value() >= *price;
}

bool Upgrader::HasSpace(const UpgradableData* data) const { return data && data->CanUpgrade(); }

void Upgrader::Upgrade(const UpgradableData* data) {
    if (!Ready() || !data) return;
    const bool speed = data == SpeedData();
    if (!speed && data != CapacityData()) return;
    SoftCurrencyHolder* wallet = CurrencyHolder();
    // A paused wallet drops the spend, which would make the upgrade free.
    if (!wallet || !wallet->CanWork() || !HasSpace(data) || !HasMoney(data)) return;

    UpgradableData& record = speed ? _speedData : _capacityData;
    // Currency refuses to spend 0: a free level is simply not charged.
    if (const std::int32_t price = *record.Price(); price > 0) wallet->Spend(price);
    record.Upgrade();
    // Saved before the push: the wallet has already saved the payment, and a
    // target that fails to take the values must not lose what was paid for.
    Save(speed ? _speedSaveKey : _capacitySaveKey, record);
    PushData();
    OnUpgraded(speed);
    platform::PlayCue(GetWorld(), _upgradeSound);
}

void Upgrader::Save(const std::string& key, UpgradableData& data) const {
    platform::ISettingsStore* store = platform::ISettingsStore::Current();
    if (!store) throw platform::InvalidOperationError("no settings store is installed");
    std::string& text = platform::SavedJsonScratch();
    platform::ToSavedJson(data, text);
    store->SetString(key, text);
}
