#pragma once
// An enemy soldier: dies at once when its health reaches zero. Enemies are
// never destroyed: the spawner keeps them in a pool, and a dead one is
// switched off by its killer and brought back by a later ActivateBot.
#include "units/Bot.h"

namespace Velmor::IdleGame {

class Enemy : public Bot {
public:
    /// The enemy died (argument: itself).
    platform::Event<Enemy*> Died;
    /// Ready for a target (argument: itself); the battleground answers.
    platform::Event<Enemy*> Prepared;

    void PreparedForBattle() override { Prepared.Raise(this); }
    void DieNow() override { OnDied(); }
    void ResetForReuse() override {
        Bot::ResetForReuse();
        Died.Clear();
        Prepared.Clear();
    }

protected:
    /// Collider off, target dropped and Shooted, Died, then the slot released
    /// (an enemy without a slot just has none to release).
    void OnDied() override;
};

}  // namespace Velmor::IdleGame
