#pragma once
// The soldier shoots: its weapon is switched on while the state is live
// (the weapon's own countdown fires at the soldier's target) and off again
// when the state is left.
#include "platform/base/Event.h"
#include "platform/runtime/Object.h"
#include "units/State.h"

class Weapon;

class BotShootState : public State {
public:
    /// Entered the state (the soldier animation listens).
    platform::Event<> Shooting;

    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override {
        State::ResetForReuse();
        Shooting.Clear();
    }

private:
    platform::Ref<Weapon> _weapon;
};
