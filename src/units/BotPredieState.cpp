/*
 * Ticks its own countdown while enabled and passes the end on to the soldier as DieNow.
 */
#include "units/BotPredieState.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "units/Bot.h"
#include "units/DeathTimerView.h"

void BotPredieState::Reflect(platform::FieldVisitor& v) {
    State::Reflect(v);
    platform::Field(v, "_deathTimerView", _deathTimerView);
    platform::Field(v, "_timeToDeath", _timeToDeath);
}

void BotPredieState::Awake() {
    State::Awake();
    // The view gets a pointer to this component's own timer, not a copy, so it follows each later
    // start.
    if (auto* view = _deathTimerView.Get()) view->Init(&_timer);
}

void BotPredieState::OnEnable() {
    _timer.Completed.Add<&BotPredieState::OnTimeOver>(this);
    _timer.Start(_timeToDeath);
}

void BotPredieState::OnDisable() { _timer.Completed.Remove<&BotPredieState::OnTimeOver>(this); }

void BotPredieState::Update() { _timer.Tick(GetTime().deltaTime); }

void BotPredieState::OnTimeOver() {
    if (::Bot* bot = Bot.Get()) bot->DieNow();
}
