#pragma once
// Screen pieces of the wallet: the money counter and a button that grants a
// fixed amount per click.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Text;
class Button;
}  // namespace platform

namespace Velmor::IdleGame {
class SoftCurrencyHolder;
}

namespace Velmor::IdleGame::Examples {

/// Shows the balance in plain decimal digits.
class CurrencyView : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OnBalanceChanged(int balance);

    platform::Ref<SoftCurrencyHolder> _holder;
    platform::Ref<platform::Text> _currencyText;
};

/// Credits `_addValue` per click of the button on the same object.
class AddCurrencyButton : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();

    platform::Ref<SoftCurrencyHolder> _currencyHolder;
    int _addValue = 10;  ///< money per click
    platform::Button* _button = nullptr;
};

}  // namespace Velmor::IdleGame::Examples
