#pragma once
// One firing position of a line (a spot in a trench): soldiers take it while
// they hold or walk to it and drop it when they leave. Several soldiers may
// share it once every position of the line is held.
#include "platform/runtime/Component.h"
#include "units/UnitTypes.h"

namespace Velmor::IdleGame {

class CharacterPosition : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;

    /// One more occupant; the position is employed.
    void TakePosition();
    /// One occupant less; the position is free again when the last one leaves.
    /// Below zero the count goes negative and Employed is left as it was.
    void DropPosition();

    ::TroopsType TroopsType() const { return _troopsType; }
    /// soldiers holding the position (negative after unmatched drops)
    int BotsOnPosition() const { return _botsOnPosition; }
    /// True while at least one soldier holds it.
    bool Employed() const { return _employed; }

private:
    ::TroopsType _troopsType = ::TroopsType::Infantry;  ///< not read by the battle logic
    int _botsOnPosition = 0;
    bool _employed = false;
};

}  // namespace Velmor::IdleGame
