#pragma once
// A soldier side without a wounded phase: it reports Died at once. Kept for
// scene wiring and tests; the game's own soldiers are FriendlyBot and Enemy.
#include "units/Bot.h"

class Ally : public Bot {
public:
    platform::Event<> Died;
    /// Ready for a target (argument: itself).
    platform::Event<Ally*> Prepared;

    void PreparedForBattle() override { Prepared.Raise(this); }
    void DieNow() override { Died.Raise(); }

protected:
    void OnDied() override { Died.Raise(); }
};
