#pragma once
// The player's soldier. It belongs to a barrack's squad and reload queue,
// receives ammunition through its own stack presenter, and does not die at
// once: at zero health it falls wounded (PreDied), its death countdown runs,
// and the player can heal it with a medical kit (Healed); only when the
// countdown ends (DieNow) does it die. When its magazine runs empty it leaves
// the fight and is invulnerable until it has reloaded.
//
// A newly trained soldier (Init) is invulnerable too: its first walk goes to
// the reload queue, where nothing could make it fall wounded; its first
// reload ends that, as every later one does.
#include "units/Bot.h"

namespace Velmor::IdleGame {

class DeathTimerView;

class FriendlyBot : public Bot {
public:
    /// Fell wounded (argument: itself).
    platform::Event<FriendlyBot*> PreDied;
    /// The death countdown ended (argument: itself); the body is removed.
    platform::Event<FriendlyBot*> Died;
    /// Ready for a target (argument: itself); the battleground answers.
    platform::Event<FriendlyBot*> Prepared;
    /// The squad was given a new placement.
    platform::Event<> Offensiving;
    /// The health was reset (healed, or brought into play).
    platform::Event<> Healed;
    /// Left the fight to reload (argument: itself). Not Bot::Reloading, which
    /// is raised right after it for the enemies aiming at this soldier.
    platform::Event<FriendlyBot*> Reloading;

    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override;

    /// Joins `reloadQueue` (its squad's moves reach the soldier as Offensiving)
    /// and makes the soldier invulnerable until its first reload.
    void Init(::ReloadQueue* reloadQueue);
    void PreparedForBattle() override { Prepared.Raise(this); }
    /// The countdown ended: Died, slot released, reload queue left, view
    /// hidden. Does nothing for a soldier that is not lying wounded (healed in
    /// the same frame, or already dead).
    void DieNow() override;

    Velmor::IdleGame::DeathTimerView* DeathTimerView() const;
    /// True while the soldier lies wounded.
    bool IsDying() const { return _isDying; }

protected:
    /// Falls wounded: IsDying, target dropped and Shooted, PreDied.
    void OnDied() override;

private:
    void OnItemCollected() { Bot::OnItemCollected(); }
    void OnAmmoOuted();
    void OnHealthReseted();
    void OnSquadOffensiving() { Offensiving.Raise(); }
    void LeaveReloadQueue();

    platform::Ref<Velmor::IdleGame::DeathTimerView> _deathTimerView;
    bool _isDying = false;
};

}  // namespace Velmor::IdleGame
