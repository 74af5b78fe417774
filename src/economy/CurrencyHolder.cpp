#include "economy/CurrencyHolder.h"

#include "model/SoftCurrency.h"
#include "platform/base/SavedJson.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace Velmor::IdleGame {

void CurrencyHolder::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_gainSound", _gainSound);
    platform::Field(v, "_spendSound", _spendSound);
}

void CurrencyHolder::OnEnable() {
    _currency = InitCurrency();
    _keepStored = false;
    try {
        _currency->Load();
    } catch (const platform::SavedJsonError& e) {
        // A damaged saved balance must not cost the player the wallet, nor
        // be lost itself: play on from 0, leave the stored value alone until
        // the balance really changes, and keep a copy that no save touches.
        _keepStored = true;
        const std::string copy = _currency->KeepUnreadable();
        platform::Log().warn(
            "saved balance under '{}' is unreadable ({}); the wallet of '{}' starts at 0. The stored value stays "
            "as it is until the balance changes and is kept under '{}'",
            _currency->Guid(), e.what(), GetGameObject()->Path(), copy);
    }
    _heardValue = _currency->Value();  // the loaded balance is not news
    _currency->Changed.Add<&CurrencyHolder::OnChanged>(this);
}

void CurrencyHolder::OnDisable() {
    if (!_currency) return;
    _currency->Changed.Remove<&CurrencyHolder::OnChanged>(this);
    // An unreadable balance the player never changed stays as it was stored.
    if (!_keepStored) _currency->Save();
}

void CurrencyHolder::Add(int value) {
    if (_canWork && _currency) _currency->Add(value);
}

void CurrencyHolder::Spend(int value) {
    if (_canWork && _currency) _currency->Spend(value);
}

void CurrencyHolder::OnChanged() {
    _keepStored = false;
    const int value = _currency->Value();
    if (value != _heardValue) platform::PlayCue(GetWorld(), value > _heardValue ? _gainSound : _spendSound);
    _heardValue = value;
    BalanceChanged.Raise(_currency->Value());
    _currency->Save();
}

std::unique_ptr<Model::Currency> SoftCurrencyHolder::InitCurrency() { return std::make_unique<Model::SoftCurrency>(); }

}  // namespace Velmor::IdleGame
