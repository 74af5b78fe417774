#include "platform/runtime/GameObject.h"
#include "economy/SoftCurrencyFilter.h"

#include "economy/CurrencyHolder.h"
#include "stacks/StackPresenter.h"

void SoftCurrencyFilter::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_stackPresenter", _stackPresenter);
    platform::Field(v, "_currency", _currency);
    platform::Field(v, "_currencyDelta", _currencyDelta);
}

void SoftCurrencyFilter::OnEnable() {
    if (_stackPresenter) _stackPresenter->MoneyCollected.Add<&SoftCurrencyFilter::OnMoneyCollected>(this);
}

void SoftCurrencyFilter::OnDisable() {
    if (_stackPresenter) _stackPresenter->MoneyCollected.Remove<&SoftCurrencyFilter::OnMoneyCollected>(this);
    // Going away (a quit, a scene change) with money held: a pause must not
    // cost the player it, so the held wallet takes it now.
    Velmor::IdleGame::SoftCurrencyHolder* wallet = _currency.Get();
    if (_held > 0 && wallet && wallet->IsActiveAndEnabled() && !wallet->CanWork()) {
        wallet->Continue();
        PayHeld();
        wallet->Pause();
    }
    PayHeld();
}

void SoftCurrencyFilter::Update() { PayHeld(); }

void SoftCurrencyFilter::OnMoneyCollected() {
    // The bundle is gone from the table already: money a held wallet would
    // drop is kept here and paid in once the wallet works again.
    _held += _currencyDelta;
    PayHeld();
}

void SoftCurrencyFilter::PayHeld() {
    Velmor::IdleGame::SoftCurrencyHolder* wallet = _currency.Get();
    if (_held <= 0 || !wallet || !wallet->IsActiveAndEnabled() || !wallet->CanWork()) return;
    const int amount = _held;
    _held = 0;
    wallet->Add(amount);
}
