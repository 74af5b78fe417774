#include "battle/BotPlacement.h"

#include <utility>

#include "battle/CharacterPosition.h"
#include "platform/base/CheckedIndex.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"

namespace Velmor::IdleGame {

void BotPlacement::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_positions", _positions);
    platform::Field(v, "_capturedOnAwake", _capturedOnAwake);
}

void BotPlacement::Awake() {
    _captured = _capturedOnAwake;
    ShufflePositions();
}

// j is drawn below i, never equal to it (Sattolo's variant of the shuffle):
// the result is one cycle of the designer's order.
void BotPlacement::ShufflePositions() {
    for (int i = static_cast<int>(_positions.size()) - 1; i >= 1; --i) {
        const int j = platform::Random::Range(0, i);
        std::swap(_positions[static_cast<std::size_t>(j)], _positions[static_cast<std::size_t>(i)]);
    }
}

CharacterPosition* BotPlacement::DetermineTargetPosition(::TroopsType) {
    if (CharacterPosition* free = TryGetObject()) return free;
    return TryGetFreePosition();
}

CharacterPosition* BotPlacement::TryGetObject() const {
    for (const auto& p : _positions)
        if (CharacterPosition* position = p.Get(); position && !position->Employed()) return position;
    return nullptr;
}

// Every position is held: share a random one.
CharacterPosition* BotPlacement::TryGetFreePosition() const {
    if (CharacterPosition* free = TryGetObject()) return free;
    // A line without positions is broken level data: the index error names it.
    const int index = platform::Random::Range(0, static_cast<int>(_positions.size()));
    // The name for the error is made only when there is one: every spawn into a full line comes here.
    if (index >= 0 && static_cast<std::size_t>(index) < _positions.size())
        return _positions[static_cast<std::size_t>(index)].Get();
    return platform::At(_positions, index, GetGameObject()->Path() + "._positions").Get();
}

}  // namespace Velmor::IdleGame
