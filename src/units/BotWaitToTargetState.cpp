#include "units/BotWaitToTargetState.h"

#include "platform/present/Tween.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "units/Bot.h"

void BotWaitToTargetState::Reflect(platform::FieldVisitor& v) {
    State::Reflect(v);
    platform::Field(v, "_waitTime", _waitTime);
}

void BotWaitToTargetState::ResetForReuse() {
    State::ResetForReuse();
    Waiting.Clear();
    _timer.Reset();
    _warnedNoSteering = false;
}

void BotWaitToTargetState::OnEnable() {
    _timer.Completed.Add<&BotWaitToTargetState::OnTimeOver>(this);
    if (::Bot* bot = Bot.Get()) {
        bot->TargetNotDetected.Add<&BotWaitToTargetState::OnTargetNotDetected>(this);
        bot->StateMachineReseting.Add<&BotWaitToTargetState::OnStateMachineReseting>(this);
    }
    _warnedNoSteering = false;
    _timer.Start(_startBattleDelay);
    Waiting.Raise();
}

void BotWaitToTargetState::OnDisable() {
    _timer.Completed.Remove<&BotWaitToTargetState::OnTimeOver>(this);
    if (::Bot* bot = Bot.Get()) {
        bot->TargetNotDetected.Remove<&BotWaitToTargetState::OnTargetNotDetected>(this);
        bot->StateMachineReseting.Remove<&BotWaitToTargetState::OnStateMachineReseting>(this);
    }
}

void BotWaitToTargetState::Update() {
    _timer.Tick(GetTime().deltaTime);
    // The countdown may have taken the soldier out of the fight this frame
    // (a reset, or an object switched off by a handler); then there is
    // nothing to face.
    if (IsActiveAndEnabled()) FaceSteeringTarget();
}

// The battleground answers at once: a target (the transition takes the
// soldier to shooting) or TargetNotDetected (the next search is scheduled).
void BotWaitToTargetState::OnTimeOver() {
    if (::Bot* bot = Bot.Get()) bot->PreparedForBattle();
}

void BotWaitToTargetState::OnTargetNotDetected() { _timer.Start(_waitTime); }

void BotWaitToTargetState::FaceSteeringTarget() {
    ::Bot* bot = Bot.Get();
    platform::Transform* steering = bot ? bot->SteeringTarget() : nullptr;
    if (!steering) {
        if (!_warnedNoSteering)
            platform::Log().warn("BotWaitToTargetState on '{}': the soldier has no steering target to face",
                                 GetGameObject()->Path());
        _warnedNoSteering = true;
        return;
    }
    // A world without the tween engine (a bare test world) just does not turn.
    if (platform::Tweens* tweens = GetWorld().Get<platform::Tweens>())
        tweens->LookAt(GetTransform(), steering->Position(), _doRotateDelay);
}
