#include "battle/TranchCapture.h"

#include <algorithm>

#include "battle/BotPlacement.h"
#include "battle/EnemySpawner.h"
#include "battle/OffensiveSystem.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "platform/runtime/Time.h"

using Velmor::IdleGame::SoftCurrencyHolder;

void TranchCapture::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_offensiveSystem", _offensiveSystem);
    platform::Field(v, "_placement", _placement);
    platform::Field(v, "_trigger", _trigger);
    platform::Field(v, "_captureDelay", _captureDelay);
    platform::Field(v, "_index", _index);
    platform::Field(v, "_targetTransformForTutorial", _targetTransformForTutorial);
}

void TranchCapture::Awake() {
    _timeLeft = _captureDelay;
    // The stays' timer is made now, as the level loads, not at the first stay.
    if (!_timer) _timer = std::make_unique<Timer>();
    // Closed until asked: opening it later also reports a player who already
    // stands in the trench as entering.
    if (auto* trigger = _trigger.Get()) trigger->Disable();
}

void TranchCapture::OnEnable() {
    if (OffensiveSystem* offensive = _offensiveSystem.Get()) offensive->NeedCapture.Add<&TranchCapture::OnNeedCapture>(this);
    if (_state == State::Requested) SubscribeTrigger();
}

void TranchCapture::OnDisable() {
    if (OffensiveSystem* offensive = _offensiveSystem.Get())
        offensive->NeedCapture.Remove<&TranchCapture::OnNeedCapture>(this);
    UnsubscribeTrigger();
}

void TranchCapture::Update() {
    if (_entered) _timer->Tick(GetTime().deltaTime);
}

void TranchCapture::OnNeedCapture() {
    OffensiveSystem* offensive = _offensiveSystem.Get();
    EnemySpawner* spawner = offensive ? offensive->Spawner() : nullptr;
    if (!spawner || spawner->WaveIndex() != _index || _state != State::Dormant) return;
    _state = State::Requested;
    if (auto* trigger = _trigger.Get()) trigger->Enable();
    SubscribeTrigger();
    NeedCapture.Raise();
}

void TranchCapture::OnEnter(SoftCurrencyHolder*) {
    // One timer for every stay, reset so each starts afresh: the reset drops
    // the last stay's listeners (this point's and the views'), as freeing it did.
    if (!_timer) _timer = std::make_unique<Timer>();
    _timer->Reset();
    _entered = true;
    _timer->Completed.Add<&TranchCapture::OnCompleted>(this);
    // A countdown of 0 would never run (and never complete): a point with no
    // standing time left is captured at the next tick.
    _timer->Start(std::max(_timeLeft, 1e-6f));
    Started.Raise();
}

void TranchCapture::OnExit(SoftCurrencyHolder*) {
    if (!_entered) return;
    _timeLeft = std::max(0.0f, _timer->TimeLeft());
    _timer->Completed.Remove<&TranchCapture::OnCompleted>(this);
    _timer->Stop();
}

void TranchCapture::OnCompleted() {
    Finished.Raise();
    if (auto* placement = _placement.Get()) placement->Capture();
    _timer->Stop();
    _state = State::Captured;
    // Lets the player still inside leave (OnExit runs once more, leaving 0).
    if (auto* trigger = _trigger.Get()) trigger->Disable();
    UnsubscribeTrigger();
}

void TranchCapture::SubscribeTrigger() {
    auto* trigger = _trigger.Get();
    if (!trigger || _triggerSubscribed) return;
    trigger->Enter.Add<&TranchCapture::OnEnter>(this);
    trigger->Exit.Add<&TranchCapture::OnExit>(this);
    _triggerSubscribed = true;
}

void TranchCapture::UnsubscribeTrigger() {
    if (!_triggerSubscribed) return;
    _triggerSubscribed = false;
    if (auto* trigger = _trigger.Get()) {
        trigger->Enter.Remove<&TranchCapture::OnEnter>(this);
        trigger->Exit.Remove<&TranchCapture::OnExit>(this);
    }
}
