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
}

void SoftCurrencyFilter::OnMoneyCollected() {
    if (_currency) _currency->Add(_currencyDelta);
}
