#include "economy/CurrencyHolder.h"

#include "model/SoftCurrency.h"
#include "platform/base/SavedJson.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace Velmor::IdleGame {

void CurrencyHolder::OnEnable() {
    _currency = InitCurrency();
    try {
        _currency->Load();
    } catch (const platform::SavedJsonError& e) {
        // A damaged saved balance must not cost the player the wallet: keep
        // playing from 0 and overwrite it at the next change.
        platform::Log().warn("saved balance of '{}' unreadable, starting at 0: {}", GetGameObject()->Path(), e.what());
    }
    _currency->Changed.Add<&CurrencyHolder::OnChanged>(this);
}

void CurrencyHolder::OnDisable() {
    if (!_currency) return;
    _currency->Changed.Remove<&CurrencyHolder::OnChanged>(this);
    _currency->Save();
}

void CurrencyHolder::Add(int value) {
    if (_canWork && _currency) _currency->Add(value);
}

void CurrencyHolder::Spend(int value) {
    if (_canWork && _currency) _currency->Spend(value);
}

void CurrencyHolder::OnChanged() {
    BalanceChanged.Raise(_currency->Value());
    _currency->Save();
}

std::unique_ptr<Model::Currency> SoftCurrencyHolder::InitCurrency() { return std::make_unique<Model::SoftCurrency>(); }

}  // namespace Velmor::IdleGame
