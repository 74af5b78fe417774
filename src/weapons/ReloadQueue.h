#pragma once
// The line at a reload place: one reload spot and a row of waiting spots.
//
// A friendly soldier that ran out of ammunition is added (AddBotToQueue) and
// walks to the reload spot when it is free, else to the next free waiting
// spot. The soldier at the reload spot reloads when its stack reports a
// collected item (the reload area's absorption zone hands it a box): it goes
// back to a free position of the current friendly line, its Reloaded is
// raised, and everybody waiting moves up one spot. Soldiers are served
// strictly in order of arrival.
//
// The queue also carries the news that the friendly line moved
// (SetSquadPlacements) to every soldier initialised with it.
//
// Capacity: the reload spot plus one soldier per waiting spot. A soldier that
// finds no free spot is refused with IndexOutOfRangeError before anything
// changes (it is not enqueued, no spot is taken, nothing is subscribed).
#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

class Bot;

namespace platform {
class Transform;
}

namespace Velmor::IdleGame {
class BotPlacement;
class CharacterPosition;
}  // namespace Velmor::IdleGame

class ReloadQueue : public platform::Component {
public:
    /// The friendly line moved: every soldier of the queue's barracks moves up.
    platform::Event<> SquadOffensiving;

    void Reflect(platform::FieldVisitor& v) override;
    void OnDisable() override;

    /// Appends the soldier and sends it to the reload spot or the next waiting
    /// spot. Throws IndexOutOfRangeError (nothing changed) when every spot is taken.
    void AddBotToQueue(Bot* bot);
    /// Gives up the soldier's current position and assigns it a position of
    /// the current friendly line (its walk there is the soldier's own business).
    void SendBotToNewPosition(Bot* bot);
    /// The friendly line soldiers return to from now on; raises SquadOffensiving.
    void SetSquadPlacements(Velmor::IdleGame::BotPlacement* botPlacement);

    /// Soldiers at the reload spot or waiting.
    int Count() const { return static_cast<int>(_friendlyBots.size()); }
    /// Soldiers at waiting spots, which is the index of the next free one.
    int WaitingCount() const { return _index; }
    /// True when one more soldier has a spot to go to.
    bool HasFreeSpot() const;
    /// The soldier at (or walking to) the reload spot, or null.
    Bot* Head() const;
    Velmor::IdleGame::CharacterPosition* ReloadPosition() const;
    /// World position of waiting spot `index`; IndexOutOfRangeError outside the list.
    glm::vec3 QueuePosition(int index) const;
    Velmor::IdleGame::BotPlacement* Placement() const;

private:
    void CheckQueue(Bot* bot);
    void OnItemCollected(Bot* bot);
    void MoveUp();
    void ShowIndicator(Bot* bot, bool shown) const;

    platform::Ref<Velmor::IdleGame::CharacterPosition> _reloadPosition;  ///< the reload spot
    std::vector<platform::Ref<platform::Transform>> _queuePositions;     ///< waiting spots, 0 first in line
    int _index = 0;  ///< soldiers at waiting spots
    /// The friendly line reloaded soldiers return to; the offensive sets it
    /// (SetSquadPlacements), a scene may give the first one.
    platform::Ref<Velmor::IdleGame::BotPlacement> _botPlacement;
    std::deque<platform::Ref<Bot>> _friendlyBots;  // arrival order; the head holds the reload spot
};
