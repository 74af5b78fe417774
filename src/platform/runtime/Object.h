#pragma once
// Base of everything the runtime owns and hands out weak references to
// (scene objects and components), and the weak handle `Ref<T>`.
//
// Every Object gets a slot in one handle table with a generation counter.
// Destroying the object bumps the generation, so every `Ref` to it reads as
// null from then on instead of dangling (a destroyed soldier is never reached
// through a stale pointer).
#include <cstdint>
#include <type_traits>

namespace platform {

class Transform;
class GameObject;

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

private:
    Handle handle_;
};

Handle HandleOf(const Transform* t);

template <class T>
Handle HandleOf(const T* p) {
    if (p == nullptr) return {};
    if constexpr (std::is_base_of_v<Transform, T>) {
        return HandleOf(static_cast<const Transform*>(p));
    } else if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object*>(p)->GetHandle();
    } else {
        // An interface (such as IStopable) implemented by a component.
        auto* obj = dynamic_cast<const Object*>(p);
        return obj ? obj->GetHandle() : Handle{};
    }
}

/// Weak reference: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), handle_(HandleOf(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    /// The target, or null when unset or destroyed.
    T* Get() const { return (ptr_ && HandleTable::Alive(handle_)) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    Handle handle_{};
};

}  // namespace platform
