/*
 * Two components tie a SoftCurrencyHolder to the screen. The counter rewrites its text from each
 * BalanceChanged, and the button turns a click into Add on its holder. Both subscribe in OnEnable
 * and unsubscribe in OnDisable, and an unset reference makes a step do nothing.
 */
#include "platform/runtime/GameObject.h"
#include "economy/WalletViews.h"

#include <string>

#include "economy/CurrencyHolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Velmor::IdleGame::Examples {

void CurrencyView::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_holder", _holder);
    platform::Field(v, "_currencyText", _currencyText);
}

void CurrencyView::OnEnable() {
    if (_holder) _holder->BalanceChanged.Add<&CurrencyView::OnBalanceChanged>(this);
}

void CurrencyView::OnDisable() {
    if (_holder) _holder->BalanceChanged.Remove<&CurrencyView::OnBalanceChanged>(this);
}

// Draws the current balance once, so the text need not wait for the first change.
void CurrencyView::Start() {
    if (_holder) OnBalanceChanged(_holder->Value());
}

void CurrencyView::OnBalanceChanged(int balance) {
    if (_currencyText) _currencyText->SetText(std::to_string(balance));
}

void AddCurrencyButton::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_currencyHolder", _currencyHolder);
    platform::Field(v, "_addValue", _addValue);
}

// Must come before OnEnable, which skips subscribing while _button is null.
void AddCurrencyButton::Awake() { _button = GetComponent<platform::Button>(); }

void AddCurrencyButton::OnEnable() {
    if (_button) _button->OnClick.Add<&AddCurrencyButton::OnClick>(this);
}

void AddCurrencyButton::OnDisable() {
    if (_button) _button->OnClick.Remove<&AddCurrencyButton::OnClick>(this);
}

void AddCurrencyButton::OnClick() {
    if (_currencyHolder) _currencyHolder->Add(_addValue);
}

}  // namespace Velmor::IdleGame::Examples
