/*
 * Keeps a bounded, ordered list of item pointers and announces each change through Added and
 * Removed. Add is gated by CanAdd, which combines the room left with the layer mask. Both removal
 * paths erase first and raise last, and Renew empties the list and drops the handlers without
 * raising anything.
 */
#include "model/StackStorage.h"

#include <algorithm>

#include "platform/base/Errors.h"

namespace Velmor::IdleGame::Model {

namespace {

// Stacks hold a few dozen items; a capacity far beyond that (a typo in
// designer data) must not reserve gigabytes up front.
constexpr std::int32_t kMaxReserved = 1024;

// Runs in the constructor's initializer list, so a negative capacity throws before anything is
// reserved; 0 passes and gives a stack that refuses every item.
std::int32_t CheckedCapacity(std::int32_t capacity) {
    if (capacity < 0) throw platform::ArgumentOutOfRangeError("capacity");
    return capacity;
}

}  // namespace

StackStorage::StackStorage(std::int32_t capacity, StackableLayerMask stackableTypes)
    : _capacity(CheckedCapacity(capacity)), _stackableTypes(stackableTypes) {
    _data.reserve(static_cast<std::size_t>(std::min(capacity, kMaxReserved)));
}

void StackStorage::Reserve(std::int32_t items) {
    if (items > 0) _data.reserve(static_cast<std::size_t>(std::min(items, kMaxReserved)));
}

void StackStorage::Renew(std::int32_t capacity) {
    // Checked first: a negative capacity throws while the old items, handlers and capacity are
    // still in place.
    _capacity = CheckedCapacity(capacity);
    _data.clear();
    Added.Clear();
    Removed.Clear();
}

bool StackStorage::CanAdd(std::int32_t layer) const {
    return Count() < _capacity && _stackableTypes.ContainsLayer(layer);
}

bool StackStorage::CheckSame(std::int32_t layer) const { return _stackableTypes.ContainsLayer(layer); }

bool StackStorage::Contains(const StackableObject* stackable) const {
    return std::find(_data.begin(), _data.end(), stackable) != _data.end();
}

bool StackStorage::Contains(std::int32_t layer) const {
    return std::any_of(_data.begin(), _data.end(), [layer](const StackableObject* s) { return s->Layer() == layer; });
}

void StackStorage::Add(StackableObject* stackable) {
    // The null test must come first, because CanAdd needs the item's layer.
    if (!stackable || !CanAdd(stackable->Layer())) throw platform::InvalidOperationError("stackable can't be added");
    _data.push_back(stackable);
    Added.Raise(stackable);
}

void StackStorage::Remove(StackableObject* stackable) {
    // A null never gets in (Add refuses it), so it reads as "not in stack".
    auto it = std::find(_data.begin(), _data.end(), stackable);
    if (it == _data.end()) throw platform::InvalidOperationError("stackable not in stack");
    _data.erase(it);
    Removed.Raise(stackable);
}

StackableObject* StackStorage::RemoveAt(std::int32_t index) {
    // With an empty stack Count() is 0, so every index is refused.
    if (index < 0 || index >= Count()) throw platform::ArgumentOutOfRangeError("index");
    StackableObject* item = _data[static_cast<std::size_t>(index)];
    _data.erase(_data.begin() + index);
    Removed.Raise(item);
    return item;
}

}  // namespace Velmor::IdleGame::Model
