#include "economy/BuyZonePresenter.h"

#include <algorithm>

#include "economy/BuyZoneView.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/Unlockables.h"
#include "platform/base/SavedJson.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Log.h"

namespace Velmor::IdleGame {

void BuyZonePresenter::Reflect(platform::FieldVisitor& v) {
    GUIDComponent::Reflect(v);
    platform::Field(v, "_totalCost", _totalCost);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_view", _view);
    platform::Field(v, "_unlockable", _unlockable);
    platform::Field(v, "_activateDelay", _activateDelay);
    platform::Field(v, "_unlockSound", _unlockSound);
}

void BuyZonePresenter::PrepareStorage() {
    // A price below 1 is left to Awake, which reports it as the zone wakes.
    if (_buyZone || _totalCost < 1) return;
    _buyZone = std::make_unique<Model::BuyZone>(_totalCost, GUID());
    _modelPrepared = true;
}

void BuyZonePresenter::Awake() {
    if (!_modelPrepared) _buyZone = std::make_unique<Model::BuyZone>(_totalCost, GUID());
    _modelPrepared = false;
    if (_view) _view->RenderCost(_totalCost);
}

void BuyZonePresenter::Subscribe() {
    if (_trigger) {
        _trigger->Enter.Add<&BuyZonePresenter::OnPlayerTriggerEnter>(this);
        _trigger->Exit.Add<&BuyZonePresenter::OnPlayerTriggerExit>(this);
    }
    if (_buyZone) {
        _buyZone->Unlocked.Add<&BuyZonePresenter::OnBuyZoneUnlocked>(this);
        _buyZone->CostUpdated.Add<&BuyZonePresenter::OnCostUpdated>(this);
    }
}

void BuyZonePresenter::Unsubscribe() {
    if (_trigger) {
        _trigger->Enter.Remove<&BuyZonePresenter::OnPlayerTriggerEnter>(this);
        _trigger->Exit.Remove<&BuyZonePresenter::OnPlayerTriggerExit>(this);
    }
    if (_buyZone) {
        _buyZone->Unlocked.Remove<&BuyZonePresenter::OnBuyZoneUnlocked>(this);
        _buyZone->CostUpdated.Remove<&BuyZonePresenter::OnCostUpdated>(this);
    }
}

void BuyZonePresenter::OnEnable() {
    Subscribe();
    OnEnabled();
}

void BuyZonePresenter::OnDisable() {
    Unsubscribe();
    // A quit or a scene change keeps what was paid (the wallet saves as it
    // goes disabled too). A zone that never loaded, or whose stored price was
    // unreadable and stays unpaid, leaves the stored value alone.
    if (_buyZone && _saveOnDisable) _buyZone->Save();
    OnDisabled();
}

void BuyZonePresenter::Start() { LoadAndShow(); }

void BuyZonePresenter::LoadAndShow() {
    if (!_buyZone) return;
    try {
        _buyZone->Load();
        _saveOnDisable = true;
    } catch (const platform::SavedJsonError& e) {
        // Unreadable saved progress must not disable the zone: it starts at
        // its full price. The stored value stays until the player pays into
        // the zone, and a copy of it stays for good.
        _saveOnDisable = false;
        const std::string copy = _buyZone->KeepUnreadable();
        platform::Log().warn(
            "saved price of zone '{}' is unreadable ({}); the zone starts at its full price. The stored value stays "
            "as it is until the zone is paid into and is kept under '{}'",
            GUID(), e.what(), copy);
    }
    UpdateCost();
    OnBuyZoneLoaded(*_buyZone);
}

void BuyZonePresenter::Init(int totalCost) {
    // Made first: a price below 1 throws here and leaves the zone as it was,
    // still subscribed to its old model.
    auto fresh = std::make_unique<Model::BuyZone>(totalCost, GUID());
    // The new model takes over the old one's subscriptions.
    const bool subscribed = IsActiveAndEnabled();
    if (subscribed) Unsubscribe();
    _totalCost = totalCost;
    _buyZone = std::move(fresh);
    _modelPrepared = false;
    if (subscribed) Subscribe();
    LoadAndShow();
}

void BuyZonePresenter::OnPlayerTriggerEnter(SoftCurrencyHolder* moneyHolder) {
    if (_tryBuy) StopRoutine(_tryBuy);
    _tryBuy = StartRoutine(TryBuy(platform::Ref<SoftCurrencyHolder>(moneyHolder)));
    OnEnter();
}

platform::Routine BuyZonePresenter::TryBuy(platform::Ref<SoftCurrencyHolder> moneyHolder) {
    _timer.Start(_activateDelay);
    while (_timer.TimeLeft() > 0.0f) {
        _timer.Tick(GetTime().deltaTime);
        co_await platform::NextFrame{};
    }
    while (true) {
        SoftCurrencyHolder* holder = moneyHolder.Get();
        if (holder && _buyZone) BuyFrame(*_buyZone, *holder);
        UpdateCost();
        co_await platform::NextFrame{};
    }
}

void BuyZonePresenter::OnPlayerTriggerExit(SoftCurrencyHolder*) {
    StopRoutine(_tryBuy);
    if (_buyZone) _buyZone->Save();
    OnExit();
}

// Every payment is saved in the frame it is made, as the wallet saves the
// spend: both reach the disk in that frame's one commit, so a quit or a kill
// at any moment never loses money between the wallet and the zone.
void BuyZonePresenter::OnCostUpdated() {
    UpdateCost();
    _saveOnDisable = true;
    if (_buyZone) _buyZone->Save();
}

void BuyZonePresenter::UpdateCost() {
    if (_view && _buyZone) _view->RenderCost(_buyZone->CurrentCost());
}

void BuyZonePresenter::OnBuyZoneUnlocked(bool onLoad) {
    if (_trigger) _trigger->Disable();
    if (_view) _view->Hide();
    if (_unlockable) _unlockable->Unlock(GetTransform(), onLoad, GUID());
    if (!onLoad) platform::PlayCue(GetWorld(), _unlockSound);
    Unlocked.Raise(this);
}

// --- paid with money --------------------------------------------------------

void NormalBuyZonePresenter::BuyFrame(Model::BuyZone& buyZone, SoftCurrencyHolder& moneyHolder) {
    if (!moneyHolder.HasMoney()) return;
    // A paused wallet would drop the spend below while the zone still took
    // the payment: pay nothing until the wallet works again.
    if (!moneyHolder.CanWork()) return;
    const float perFrame = static_cast<float>(_totalCost) * 1.5f * GetTime().deltaTime;
    int amount = std::clamp(static_cast<int>(perFrame), 1, _totalCost);
    if (buyZone.CurrentCost() < amount) amount = buyZone.CurrentCost();
    amount = std::clamp(amount, 1, std::max(1, moneyHolder.Value()));
    _reduceValue = amount;
    buyZone.ReduceCost(amount);
    // The wallet worked when this step began; if it is paused now, the unlock
    // that ReduceCost just ran paused it (a map zone's camera show). The zone
    // has taken this step's money, so the wallet still gives it up.
    const bool pausedByUnlock = !moneyHolder.CanWork();
    if (pausedByUnlock) moneyHolder.Continue();
    moneyHolder.Spend(amount);
    if (pausedByUnlock) moneyHolder.Pause();
}

// --- free -----------------------------------------------------------------

void FreeBuyZonePresenter::Reflect(platform::FieldVisitor& v) {
    BuyZonePresenter::Reflect(v);
    platform::Field(v, "_unlockButton", _unlockButton);
}

void FreeBuyZonePresenter::OnEnabled() {
    if (_unlockButton) _unlockButton->Clicked.Add<&FreeBuyZonePresenter::OnRewardButtonClicked>(this);
}

void FreeBuyZonePresenter::OnDisabled() {
    if (_unlockButton) _unlockButton->Clicked.Remove<&FreeBuyZonePresenter::OnRewardButtonClicked>(this);
}

void FreeBuyZonePresenter::OnEnter() {
    if (_unlockButton) _unlockButton->Enable();
}

void FreeBuyZonePresenter::OnExit() {
    if (_unlockButton) _unlockButton->Disable();
}

void FreeBuyZonePresenter::OnRewardButtonClicked() {
    if (!_freeBuyZone) return;
    _freeBuyZone->ReduceCost(_freeBuyZone->TotalCost());
    _freeBuyZone->Save();
}

}  // namespace Velmor::IdleGame
