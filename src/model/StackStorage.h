#pragma once
// The ordered, capacity-bounded list of items of one carrier. Index 0 is the
// first item added (the bottom of the stack), the last index is the top.
//
// The storage only references its items; their presenters own them. An item
// is moved by removing it from one stack before adding it to the next, and
// it must leave every stack before its scene object is destroyed.
// Events are raised after the list changed, so handlers see the new Count.
#include <cstdint>
#include <vector>

#include "model/StackableLayerMask.h"
#include "model/StackableObject.h"
#include "platform/base/Event.h"

namespace Velmor::IdleGame::Model {

class StackStorage {
public:
    /// Room for `capacity` items (up to 1024) is reserved at once, so filling
    /// the stack never reallocates. A negative capacity is an ArgumentOutOfRangeError
    /// naming "capacity".
    StackStorage(std::int32_t capacity, StackableLayerMask stackableTypes);
    StackStorage(const StackStorage&) = delete;
    StackStorage& operator=(const StackStorage&) = delete;

    platform::Event<StackableObject*> Added;
    platform::Event<StackableObject*> Removed;

    /// Not full (Count < Capacity, strictly) and the mask accepts `layer`.
    bool CanAdd(std::int32_t layer) const;
    /// The mask accepts `layer`, however full the stack is.
    bool CheckSame(std::int32_t layer) const;
    /// Whether this very object is in the list (identity, not content).
    bool Contains(const StackableObject* stackable) const;
    /// Whether any item has layer `layer`.
    bool Contains(std::int32_t layer) const;

    /// Puts `stackable` on top and raises Added. When CanAdd refuses its layer
    /// (or `stackable` is null) it throws InvalidOperationError "stackable
    /// can't be added" and changes nothing.
    void Add(StackableObject* stackable);
    /// Removes the lowest occurrence of `stackable` (the items above move down)
    /// and raises Removed; InvalidOperationError "stackable not in stack" when absent.
    void Remove(StackableObject* stackable);
    /// Removes and returns the item at `index` and raises Removed; outside
    /// 0 … Count − 1 it throws ArgumentOutOfRangeError naming "index".
    StackableObject* RemoveAt(std::int32_t index);
    /// Sets the capacity, nothing else: no item is dropped, no event raised,
    /// any value accepted. Count may then exceed Capacity until items leave.
    void SetCapacity(std::int32_t value) { _capacity = value; }
    /// Room for `items` (up to 1024) in the list, nothing else: a stack that
    /// an upgrade will widen fills to its widest without reallocating.
    void Reserve(std::int32_t items);
    /// As a new storage of `capacity`: no item, no handler, nothing raised
    /// (a pooled carrier's next life); the list keeps its room.
    void Renew(std::int32_t capacity);

    /// items
    std::int32_t Count() const { return static_cast<std::int32_t>(_data.size()); }
    /// items; the most Add accepts
    std::int32_t Capacity() const { return _capacity; }
    /// The live list in index order (bottom first), not a copy.
    const std::vector<StackableObject*>& Data() const { return _data; }
    StackableLayerMask StackableTypes() const { return _stackableTypes; }

private:
    std::vector<StackableObject*> _data;
    std::int32_t _capacity;
    const StackableLayerMask _stackableTypes;
};

}  // namespace Velmor::IdleGame::Model
