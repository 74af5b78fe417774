#pragma once
// Pay-to-unlock zones. The player stands in the zone for `_activateDelay`,
// then money flows from the wallet frame by frame until the remaining price
// is 0; the zone then unlocks what it guards and hides itself. The remaining
// price is saved under the zone's guid at every payment (in the same frame as
// the wallet's spend) and when the zone is disabled, so half-paid zones keep
// their price whenever the game stops, and paid zones unlock again when the
// level loads.
#include <memory>

#include "economy/GUIDComponent.h"
#include "model/BuyZone.h"
#include "model/Timer.h"
#include "platform/audio/SoundCue.h"
#include "platform/base/Event.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Reusable.h"
#include "platform/runtime/Routine.h"

class BuyZoneView;

namespace Velmor::IdleGame {

class SoftCurrencyHolder;
class UnlockableObject;
class FadingButton;
template <class T> class Trigger;

class BuyZonePresenter : public GUIDComponent, public platform::Reusable {
public:
    /// Declared for listeners of a first unlock; nothing raises it.
    platform::Event<BuyZonePresenter*> FirstTimeUnlocked;
    /// Raised whenever the zone unlocks: paid now or found paid at load.
    platform::Event<BuyZonePresenter*> Unlocked;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    /// Awake makes the zone's model afresh each life; nothing else is kept.
    void ResetForReuse() override { _modelPrepared = false; }
    /// The model made ahead, for a zone asleep until another is bought: its
    /// Awake in play takes it instead of making one.
    void PrepareStorage() override;

    /// Replaces the zone's price and model and repeats the load steps.
    void Init(int totalCost);

    int TotalCost() const { return _totalCost; }
    UnlockableObject* GetUnlockableObject() const { return _unlockable.Get(); }
    const Model::BuyZone* Model() const { return _buyZone.get(); }

protected:
    virtual void OnBuyZoneLoaded(Model::BuyZone&) {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnEnter() {}
    virtual void OnExit() {}
    /// One step of payment.
    virtual void BuyFrame(Model::BuyZone& buyZone, SoftCurrencyHolder& moneyHolder) = 0;

    int _totalCost = 1;  ///< money, ≥ 1

private:
    void LoadAndShow();
    void OnPlayerTriggerEnter(SoftCurrencyHolder* moneyHolder);
    void OnPlayerTriggerExit(SoftCurrencyHolder* moneyHolder);
    void OnBuyZoneUnlocked(bool onLoad);
    void OnCostUpdated();
    void UpdateCost();
    platform::Routine TryBuy(platform::Ref<SoftCurrencyHolder> moneyHolder);
    void Subscribe();
    void Unsubscribe();

    platform::Ref<Trigger<SoftCurrencyHolder>> _trigger;
    platform::Ref<::BuyZoneView> _view;
    platform::Ref<UnlockableObject> _unlockable;
    float _activateDelay = 1.0f;  ///< seconds standing before payment starts
    platform::SoundCue _unlockSound;  ///< played when paid off during play (not when found paid at load)
    std::unique_ptr<Model::BuyZone> _buyZone;
    platform::RoutineHandle _tryBuy;
    Model::Timer _timer;
    bool _modelPrepared = false;  ///< _buyZone was made ahead and not used yet
    bool _saveOnDisable = false;  ///< loaded (or paid into since), so the model is the zone's true state
};

/// A zone paid with money at 1.5 times its price per second, in whole units.
class NormalBuyZonePresenter : public BuyZonePresenter {
protected:
    void BuyFrame(Model::BuyZone& buyZone, SoftCurrencyHolder& moneyHolder) override;

private:
    int _reduceValue = 1;  ///< amount paid in the current frame
};

/// A zone unlocked by one press of a button shown while the player stands in it.
class FreeBuyZonePresenter : public BuyZonePresenter {
public:
    void Reflect(platform::FieldVisitor& v) override;

protected:
    void BuyFrame(Model::BuyZone&, SoftCurrencyHolder&) override {}
    void OnBuyZoneLoaded(Model::BuyZone& buyZone) override { _freeBuyZone = &buyZone; }
    void OnEnabled() override;
    void OnDisabled() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void OnRewardButtonClicked();

    platform::Ref<FadingButton> _unlockButton;
    Model::BuyZone* _freeBuyZone = nullptr;
};

}  // namespace Velmor::IdleGame
