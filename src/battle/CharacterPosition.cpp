/*
 * Counts a position's occupants; a drop clears the employed flag only when it takes the count from
 * one to zero.
 */
#include "battle/CharacterPosition.h"

namespace Velmor::IdleGame {

void CharacterPosition::Reflect(platform::FieldVisitor& v) { platform::Field(v, "_troopsType", _troopsType); }

void CharacterPosition::TakePosition() {
    _employed = true;
    ++_botsOnPosition;
}

void CharacterPosition::DropPosition() {
    if (_botsOnPosition-- == 1) _employed = false;
}

}  // namespace Velmor::IdleGame
