#pragma once
// Lifetimes that others can check without holding on: the handle table and
// `Object`, the base of everything the runtime owns (scene objects and
// components). Weak references (`Ref<T>`, runtime/Object.h) and event
// subscriptions (Event.h) keep a `Handle` and ask `HandleTable::Alive`
// before they touch their target.
//
// Every Object takes a slot with a generation counter; destroying it bumps
// the generation, so every handle issued for it reads as dead from then on,
// even after the slot is reused by a new object.
//
// Standard library only: Event.h needs it and model code includes Event.h.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

/// A slot index and the generation it was issued with.
struct Handle {
    std::uint32_t index = 0;       ///< slot in the handle table; 0 is "no object"
    std::uint32_t generation = 0;  ///< generation of the slot when issued
    bool operator==(const Handle&) const = default;
};

/// The handle table: one slot per live Object.
class HandleTable {
public:
    static Handle Acquire();
    static void Release(Handle h);
    /// True while the object the handle was issued for exists (false for "no object").
    static bool Alive(Handle h);
    static std::uint32_t LiveCount();
};

/// Anything the runtime owns and that may be referenced weakly.
class Object {
public:
    Object() : handle_(HandleTable::Acquire()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { HandleTable::Release(handle_); }

    Handle GetHandle() const { return handle_; }
    /// Gives the object a new handle, as if it had been destroyed and built
    /// again: every Ref and event subscription issued for it so far reads as
    /// dead. A pooled copy's next life starts this way (TemplatePool.h).
    void RenewHandle() {
        HandleTable::Release(handle_);
        handle_ = HandleTable::Acquire();
    }

private:
    Handle handle_;
};

namespace detail {
// Constant-initialised, so it exists before any static object is built and
// outlives every one of them; slot 0 is reserved by Acquire for "none".
struct HandleSlots {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeList;
    std::uint32_t live = 0;
};
extern constinit HandleSlots g_handleSlots;
}  // namespace detail

// Inline: weak references and event raises ask this for every target.
inline bool HandleTable::Alive(Handle h) {
    const std::vector<std::uint32_t>& g = detail::g_handleSlots.generations;
    return h.index != 0 && h.index < g.size() && g[h.index] == h.generation;
}

/// The lifetime handle of a subscriber or target: its Object's handle, or
/// "none" (index 0) for objects the runtime does not own (engine-free models).
template <class T>
Handle LifetimeOf(const T* p) {
    if (p == nullptr) return {};
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object*>(p)->GetHandle();
    } else if constexpr (std::is_polymorphic_v<T>) {
        // An interface implemented by a component (cross cast), or a model object.
        auto* obj = dynamic_cast<const Object*>(p);
        return obj ? obj->GetHandle() : Handle{};
    } else {
        return {};
    }
}

}  // namespace platform
