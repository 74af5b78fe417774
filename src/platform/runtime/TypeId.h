#pragma once
// Type look-ups without dynamic_cast on the hot path.
//
// `ComponentCast<T>(c)` answers what `dynamic_cast<T*>(c)` answers — the
// component as a T, for its own class, any base class or any interface it
// implements — from a table: every component knows the dense id of its
// most-derived class (given when it is attached to an object), and every
// type T asked for keeps, per such id, the offset from the Component part to
// the T part, or "no T". The first question of a (class, T) pair runs the
// dynamic_cast once and records its answer; every later one is an array read.
// A class's layout is fixed, so one answer holds for all its objects.
//
// `TypeSlot<T>()` is a dense id per type for tables of services (World::Get).
//
// The tables are process-wide and, like the worlds they serve, used from one
// thread.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

namespace detail {

/// Dense id (from 1) of a most-derived component class; 0 is "unknown".
std::uint32_t ComponentClassId(const std::type_info& type);
/// Ids handed out so far.
std::uint32_t ComponentClassCount();

/// Offsets from the Component part to the T part, by class id.
struct CastTable {
    static constexpr std::ptrdiff_t kUnasked = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t kNotA = kUnasked + 1;
    std::vector<std::ptrdiff_t> offsets;

    std::ptrdiff_t Find(std::uint32_t classId) const {
        return classId < offsets.size() ? offsets[classId] : kUnasked;
    }
    void Record(std::uint32_t classId, std::ptrdiff_t offset);
};

template <class T>
CastTable& CastTableOf() {
    static CastTable table;
    return table;
}

std::uint32_t NextTypeSlot();

}  // namespace detail

/// Dense id of T among the types asked for with it (0, 1, ...).
template <class T>
std::uint32_t TypeSlot() {
    static const std::uint32_t slot = detail::NextTypeSlot();
    return slot;
}

}  // namespace platform
