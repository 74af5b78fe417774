#pragma once
// The states that walk a soldier somewhere.
//   BotMoveState       walks to the soldier's slot (an enemy's first state)
//   MoveToBattleState  walks to the slot and raises Completed on arrival
//   MoveToReloadState  gives up the battle slot, joins the reload queue (which
//                      walks the soldier to the reload spot or a waiting spot)
//                      and raises Completed on arrival
//   BotOffensiveState  takes a slot of the squad's new line, runs there and
//                      raises Completed on arrival
//
// The entry work runs from a handler of the state's own Entered, so the
// state's transitions are already listening when the walk starts.
//
// The arrival handler of the three watching states detaches itself only when
// it runs, not when the state exits: a state left before its soldier arrived
// raises Completed at the end of the soldier's next walk, whatever that walk
// is, and a state entered twice before an arrival raises it twice. Nothing
// depends on those late calls; BotOffensiveState's Completed is heard only by
// its own transition, which listens only while the state is live.
//
// A soldier without the slot or the reload queue a state walks to (broken
// wiring, or a soldier put into play by hand) is logged and left standing.
#include "platform/base/Event.h"
#include "units/State.h"

class BotMoveState : public State {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEntered();
};

class MoveToBattleState : public State {
public:
    /// The walk to the slot ended (also late, see above).
    platform::Event<> Completed;

    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override {
        State::ResetForReuse();
        Completed.Clear();
    }

private:
    void OnEntered();
    void OnArrived();
};

class MoveToReloadState : public State {
public:
    /// The walk the queue ordered ended (also late, see above).
    platform::Event<> Completed;

    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override {
        State::ResetForReuse();
        Completed.Clear();
    }

private:
    void OnEntered();
    void OnArrived();
};

class BotOffensiveState : public State {
public:
    /// The run to the new line ended (also late, see above).
    platform::Event<> Completed;

    void OnEnable() override;
    void OnDisable() override;
    void ResetForReuse() override {
        State::ResetForReuse();
        Completed.Clear();
    }

private:
    void OnEntered();
    void OnArrived();
};
