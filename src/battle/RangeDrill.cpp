/*
 * Puts the listed soldiers into play in two passes over the same index: Start first deploys each
 * soldier on its line, then hands out the targets. Empty soldier or target entries are skipped, so
 * a gap in one place does not shift the others.
 */
#include "battle/RangeDrill.h"

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/base/Errors.h"
#include "platform/runtime/GameObject.h"
#include "units/Bot.h"
#include "units/BotMovement.h"

using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::CharacterPosition;

void RangeDrill::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_soldiers", _soldiers);
    platform::Field(v, "_placements", _placements);
    platform::Field(v, "_targets", _targets);
}

// Every soldier is in play before any target is given, so a soldier's target
// is already fighting (and listened to) when it is chosen.
void RangeDrill::Start() {
    // Checked before anyone is deployed, so a short list leaves the whole drill untouched. Longer
    // lists pass, and their extra entries are ignored.
    if (_placements.size() < _soldiers.size() || _targets.size() < _soldiers.size())
        throw platform::IndexOutOfRangeError(GetGameObject()->Path() + ": every soldier needs a line and a target entry");
    for (std::size_t i = 0; i < _soldiers.size(); ++i)
        if (Bot* soldier = _soldiers[i].Get()) Deploy(*soldier, _placements[i].Get());
    for (std::size_t i = 0; i < _soldiers.size(); ++i) {
        Bot* soldier = _soldiers[i].Get();
        Bot* target = _targets[i].Get();
        if (soldier && target) soldier->SetTarget(target);
    }
}

// Without a line the soldier is activated where it stands. With one, it is moved before
// ActivateBot, so it comes into play already at its position.
void RangeDrill::Deploy(Bot& soldier, BotPlacement* line) const {
    if (line) {
        CharacterPosition* slot = line->DetermineTargetPosition(soldier.TroopsType());
        soldier.SetTargetPosition(slot);
        if (BotMovement* movement = soldier.Movement()) movement->Warp(slot->GetTransform()->Position());
    }
    soldier.ActivateBot();
}
