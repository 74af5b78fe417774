#include "weapons/AmmoCase.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "units/StateMachine.h"

// ===== AmmoCase ===============================================================

void AmmoCase::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_shootTime", _shootTime); }

void AmmoCase::OnEnable() { _timer.Completed.Add<&AmmoCase::OnTimeOver>(this); }

void AmmoCase::OnDisable() { _timer.Completed.Remove<&AmmoCase::OnTimeOver>(this); }

void AmmoCase::Update() {
    if (!_isPaused) _timer.Tick(GetTime().deltaTime);
}

void AmmoCase::StartShoot() { _timer.Start(_shootTime); }

void AmmoCase::Fill() {
    _isEmpty = false;
    Filled.Raise();
}

void AmmoCase::OnTimeOver() {
    _isEmpty = true;
    Completed.Raise();
}

// ===== ReloadPlace ============================================================

void ReloadPlace::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_reloadTime", _reloadTime); }

void ReloadPlace::Update() {
    if (_isBusy && _timer) _timer->Tick(GetTime().deltaTime);
}

void ReloadPlace::OnDestroy() {
    if (_timer) _timer->Completed.Remove<&ReloadPlace::OnTimeOver>(this);
}

void ReloadPlace::StartReload(StateMachine* unit) {
    if (_isBusy || !unit) return;
    _currentAmmoCase = platform::Ref<AmmoCase>(unit->GetComponent<AmmoCase>());
    _isBusy = true;
    // A refill started from a Completed handler must not free the timer that
    // is still raising it: the last one is kept until the next refill.
    _retiredTimer = std::move(_timer);
    _timer = std::make_unique<Velmor::IdleGame::Model::Timer>();
    _timer->Completed.Add<&ReloadPlace::OnTimeOver>(this);
    _timer->Start(_reloadTime);
}

float ReloadPlace::Progress() const {
    if (!_timer || !(_reloadTime != 0.0f)) return 0.0f;
    return _timer->TimeLeft() / _reloadTime;
}

void ReloadPlace::OnTimeOver() {
    _isBusy = false;
    _timer->Completed.Remove<&ReloadPlace::OnTimeOver>(this);
    // A unit destroyed during its refill has no case left to fill.
    if (AmmoCase* ammoCase = _currentAmmoCase.Get()) ammoCase->Fill();
    Completed.Raise();
}
