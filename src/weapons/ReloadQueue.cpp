#include "weapons/ReloadQueue.h"

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/base/CheckedIndex.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "units/Bot.h"
#include "units/BotMovement.h"
#include "weapons/ReloadAmmoView.h"

using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::CharacterPosition;

void ReloadQueue::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_reloadPosition", _reloadPosition);
    platform::Field(v, "_queuePositions", _queuePositions);
    platform::Field(v, "_botPlacement", _botPlacement);
}

void ReloadQueue::OnDisable() {
    for (const auto& entry : _friendlyBots)
        if (Bot* bot = entry.Get()) bot->ItemCollected.Remove<&ReloadQueue::OnItemCollected>(this);
}

bool ReloadQueue::HasFreeSpot() const {
    const CharacterPosition* spot = _reloadPosition.Get();
    if (spot && !spot->Employed()) return true;
    return _index >= 0 && _index < static_cast<int>(_queuePositions.size());
}

Bot* ReloadQueue::Head() const { return _friendlyBots.empty() ? nullptr : _friendlyBots.front().Get(); }

CharacterPosition* ReloadQueue::ReloadPosition() const { return _reloadPosition.Get(); }

BotPlacement* ReloadQueue::Placement() const { return _botPlacement.Get(); }

glm::vec3 ReloadQueue::QueuePosition(int index) const {
    const platform::Transform* spot = platform::At(_queuePositions, index, "_queuePositions").Get();
    if (!spot) throw platform::DataError(GetGameObject()->Path() + ": ReloadQueue._queuePositions[" +
                                         std::to_string(index) + "] is not set");
    return spot->Position();
}

// Everything that can refuse the soldier is checked before the queue or the
// soldier changes, so a full queue leaves both exactly as they were.
void ReloadQueue::AddBotToQueue(Bot* bot) {
    if (!bot) return;
    if (!_reloadPosition)
        throw platform::DataError(GetGameObject()->Path() + ": ReloadQueue._reloadPosition is not set");
    if (!bot->Movement()) throw platform::DataError(bot->GetGameObject()->Path() + ": the soldier has no BotMovement");
    // A head destroyed at the reload spot would hold the line up for ever.
    if (!_friendlyBots.empty() && !_friendlyBots.front()) MoveUp();
    if (_reloadPosition->Employed()) QueuePosition(_index);  // throws when no waiting spot is left
    _friendlyBots.emplace_back(bot);
    CheckQueue(bot);
}

void ReloadQueue::CheckQueue(Bot* bot) {
    CharacterPosition* spot = _reloadPosition.Get();
    if (!spot->Employed()) {
        bot->SetTargetPosition(spot);
        bot->Movement()->Move(spot->GetTransform()->Position());
        ShowIndicator(bot, true);
        bot->ItemCollected.Add<&ReloadQueue::OnItemCollected>(this);
        return;
    }
    bot->Movement()->Move(QueuePosition(_index));
    ++_index;
}

void ReloadQueue::OnItemCollected(Bot* bot) {
    // Only the head listens; a soldier that is not the head any more is ignored.
    if (_friendlyBots.empty() || _friendlyBots.front().Get() != bot) return;
    _friendlyBots.pop_front();
    bot->ItemCollected.Remove<&ReloadQueue::OnItemCollected>(this);
    SendBotToNewPosition(bot);
    bot->AmmoReloaded();
    ShowIndicator(bot, false);
    MoveUp();
}

// Everybody behind the new head moves one waiting spot forward, then the new
// head goes to the reload spot its predecessor has just given up.
void ReloadQueue::MoveUp() {
    // Soldiers destroyed while waiting leave no gap.
    std::erase_if(_friendlyBots, [](const platform::Ref<Bot>& b) { return !b; });
    // Everybody but the head stands at a waiting spot.
    _index = _friendlyBots.empty() ? 0 : static_cast<int>(_friendlyBots.size()) - 1;
    for (std::size_t k = 1; k < _friendlyBots.size(); ++k)
        _friendlyBots[k]->Movement()->Move(QueuePosition(static_cast<int>(k) - 1));
    if (!_friendlyBots.empty()) CheckQueue(_friendlyBots.front().Get());
}

void ReloadQueue::SendBotToNewPosition(Bot* bot) {
    if (!bot) return;
    if (CharacterPosition* current = bot->TargetPosition()) current->DropPosition();
    BotPlacement* line = _botPlacement.Get();
    if (!line) {
        platform::Log().error("{}: ReloadQueue has no friendly line to send {} back to", GetGameObject()->Path(),
                              bot->GetGameObject()->Path());
        return;
    }
    bot->SetTargetPosition(line->DetermineTargetPosition(bot->TroopsType()));
}

void ReloadQueue::SetSquadPlacements(BotPlacement* botPlacement) {
    _botPlacement = platform::Ref<BotPlacement>(botPlacement);
    SquadOffensiving.Raise();
}

void ReloadQueue::ShowIndicator(Bot* bot, bool shown) const {
    ReloadAmmoView* view = bot->ReloadAmmoView();
    if (!view) return;
    if (shown) view->ShowAmmoReloadingCanvas();
    else view->HideAmmoReloadingCanvas();
}
