#pragma once
// One line of firing positions (a trench, a front line) for one side.
//
// On creation the positions are shuffled once for the whole level (a single
// cycle of the designer's order, so with two or more positions none keeps its
// place). Soldiers get the first free position in that order; once all are
// held, a random one is shared. The placement also records whether the
// player's side has captured the line.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "units/UnitTypes.h"

namespace Velmor::IdleGame {

class CharacterPosition;

class BotPlacement : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;

    /// The position a soldier is to take (the kind does not influence it):
    /// the first free one in the shuffled order, else a random held one.
    /// Throws IndexOutOfRangeError when the line has no positions.
    CharacterPosition* DetermineTargetPosition(::TroopsType troopsType);
    /// The player's side holds the line from now on.
    void Capture() { _captured = true; }
    bool Captured() const { return _captured; }
    /// The positions in their shuffled order.
    const std::vector<platform::Ref<CharacterPosition>>& Positions() const { return _positions; }

private:
    void ShufflePositions();
    CharacterPosition* TryGetObject() const;
    CharacterPosition* TryGetFreePosition() const;

    std::vector<platform::Ref<CharacterPosition>> _positions;
    bool _capturedOnAwake = false;
    bool _captured = false;
};

}  // namespace Velmor::IdleGame
