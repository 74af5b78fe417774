#pragma once
// The wallet component: owns one saved currency model while enabled, lets
// others add and spend through it, forwards every change and saves the model
// after every change. Pausable: while paused, adds and spends are dropped.
#include <memory>

#include "model/Currency.h"
#include "model/IStopable.h"
#include "platform/audio/SoundCue.h"
#include "platform/base/Event.h"
#include "platform/runtime/Component.h"

namespace Velmor::IdleGame {

class CurrencyHolder : public platform::Component, public IStopable {
public:
    /// The new balance after every change.
    platform::Event<int> BalanceChanged;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int Value() const { return _currency ? _currency->Value() : 0; }
    bool HasMoney() const { return Value() > 0; }
    /// False while paused: adds and spends are dropped.
    bool CanWork() const { return _canWork; }
    void Add(int value);
    void Spend(int value);
    void Pause() override { _canWork = false; }
    void Continue() override { _canWork = true; }

protected:
    virtual std::unique_ptr<Model::Currency> InitCurrency() = 0;

private:
    void OnChanged();

    std::unique_ptr<Model::Currency> _currency;
    bool _canWork = true;
    bool _keepStored = false;  ///< the stored balance was unreadable and nothing changed since
    platform::SoundCue _gainSound;   ///< played when the balance grows
    platform::SoundCue _spendSound;  ///< played when it shrinks (a draining zone: its cue's interval paces the ticks)
    int _heardValue = 0;             // balance at the last sound decision
};

/// The player's wallet, saved under "SoftCurrency".
class SoftCurrencyHolder : public CurrencyHolder {
protected:
    std::unique_ptr<Model::Currency> InitCurrency() override;
};

}  // namespace Velmor::IdleGame
