/*
 * Stages hand-placed soldiers so their poses can be looked at. Start checks the wiring and
 * launches the Run routine, which lets one frame pass, does the one-time work and then calls Pace
 * for the pacers once a frame. The pacer list is filled once in Run, and Pace keeps each walker's
 * next end point in it.
 */
#include "units/PoseDrill.h"

#include "battle/FriendlyBotSpawner.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "units/Bot.h"
#include "units/BotMovement.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"

void PoseDrill::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_barrack", _barrack);
    platform::Field(v, "_trained", _trained);
    platform::Field(v, "_wounded", _wounded);
    platform::Field(v, "_walkers", _walkers);
    platform::Field(v, "_walkTargets", _walkTargets);
}

void PoseDrill::Start() {
    // Run reads `_walkTargets` with the walker's index, so a shorter list would be read past its
    // end. Surplus targets are ignored.
    if (_walkTargets.size() < _walkers.size())
        throw platform::IndexOutOfRangeError(GetGameObject()->Path() + ": every walker needs a walk target");
    StartRoutine(Run());
}

platform::Routine PoseDrill::Run() {
    co_await platform::NextFrame{};
    if (FriendlyBotSpawner* barrack = _barrack.Get())
        for (const auto& bot : _trained)
            if (bot) barrack->FriendlyBotSpawned.Raise(bot.Get());
    // The hit scales with the soldier's own maximum: a full health of 50 gives a hit of 100.
    for (const auto& bot : _wounded)
        if (Health* health = bot ? bot->HealthPublic() : nullptr) health->TakeDamage(health->FullHealth() * 2.0f);
    for (std::size_t i = 0; i < _walkers.size(); ++i) {
        Bot* bot = _walkers[i].Get();
        platform::Transform* target = _walkTargets[i].Get();
        // Skipped walkers leave no gap: if walker 0 has no target, walker 1 becomes pacer 0.
        if (!bot || !target || !bot->Movement()) continue;
        // The walker already stands at ends[0], so the first walk goes to index 1.
        _pacers.push_back(Pacer{platform::Ref<BotMovement>(bot->Movement()),
                                {bot->GetTransform()->Position(), target->Position()}, 1});
    }
    // Each walker turns round when its walk ends.
    while (true) {
        for (std::size_t i = 0; i < _pacers.size(); ++i) Pace(i);
        co_await platform::NextFrame{};
    }
}

void PoseDrill::Pace(std::size_t i) {
    Pacer& p = _pacers[i];
    BotMovement* movement = p.movement.Get();
    // Pace runs every frame; without this test the end would flip in mid-walk.
    if (!movement || movement->IsMoving()) return;
    movement->Move(p.ends[p.next]);
    p.next = 1 - p.next;
}
