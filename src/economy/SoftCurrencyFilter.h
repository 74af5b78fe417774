#pragma once
// Turns every money bundle the player collects into wallet money. Money for a
// wallet that is held (paused) is kept and paid in when it works again.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace Velmor::IdleGame {
class StackPresenter;
class SoftCurrencyHolder;
}  // namespace Velmor::IdleGame

class SoftCurrencyFilter : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnMoneyCollected();
    void PayHeld();

    platform::Ref<Velmor::IdleGame::StackPresenter> _stackPresenter;  ///< the player's money stack
    platform::Ref<Velmor::IdleGame::SoftCurrencyHolder> _currency;    ///< the wallet
    int _currencyDelta = 10;                                          ///< money per bundle
    int _held = 0;  ///< money collected while the wallet was paused, not yet paid in
};
