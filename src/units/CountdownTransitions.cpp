/*
 * Both transitions tick a timer of their own in Update and turn its Completed event into
 * SetNeedTransit(true). They differ in what starts it: a failed search reported by the Bot on the
 * same object, or the component's own Start. The handlers are attached only between OnEnable and
 * OnDisable.
 */
#include "units/CountdownTransitions.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "stacks/TimerView.h"
#include "units/Bot.h"

// ===== BotWaitForTargetTransition ==========================================

void BotWaitForTargetTransition::Reflect(platform::FieldVisitor& v) {
    Transition::Reflect(v);
    platform::Field(v, "_waitTime", _waitTime);
}

void BotWaitForTargetTransition::Awake() { _bot = GetComponent<Bot>(); }

void BotWaitForTargetTransition::OnEnable() {
    Transition::OnEnable();
    platform::Log().debug("\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD "
                          "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
    if (Bot* bot = _bot.Get()) bot->TargetNotDetected.Add<&BotWaitForTargetTransition::OnTargetNotDetected>(this);
    _timer.Completed.Add<&BotWaitForTargetTransition::OnTimeOver>(this);
}

void BotWaitForTargetTransition::OnDisable() {
    if (Bot* bot = _bot.Get()) bot->TargetNotDetected.Remove<&BotWaitForTargetTransition::OnTargetNotDetected>(this);
    _timer.Completed.Remove<&BotWaitForTargetTransition::OnTimeOver>(this);
}

void BotWaitForTargetTransition::Update() { _timer.Tick(GetTime().deltaTime); }

void BotWaitForTargetTransition::OnTargetNotDetected() {
    platform::Log().debug("Timer start!");
    // With a _waitTime of 2, failures at 0 s and 1.5 s end the countdown at about 3.5 s, not at 2
    // s.
    _timer.Start(_waitTime);
}

// ===== BotDieTransition ====================================================

void BotDieTransition::Reflect(platform::FieldVisitor& v) {
    Transition::Reflect(v);
    platform::Field(v, "_timerView", _timerView);
    platform::Field(v, "_timerBeforeDie", _timerBeforeDie);
}

void BotDieTransition::Awake() {
    if (Velmor::IdleGame::TimerView* view = _timerView.Get()) view->Init(&_timer);
}

// Not in OnEnable, so entering the state again carries on with the time left instead of a full
// countdown.
void BotDieTransition::Start() { _timer.Start(_timerBeforeDie); }

void BotDieTransition::OnEnable() {
    Transition::OnEnable();
    _timer.Completed.Add<&BotDieTransition::OnTimeOver>(this);
}

// The timer itself is left alone: with 3 s to go at exit, 3 s remain at the next entry.
void BotDieTransition::OnDisable() { _timer.Completed.Remove<&BotDieTransition::OnTimeOver>(this); }

void BotDieTransition::Update() { _timer.Tick(GetTime().deltaTime); }
