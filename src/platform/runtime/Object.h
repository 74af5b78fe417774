#pragma once
// The weak handle `Ref<T>` to anything the runtime owns (scene objects and
// components; `Object` and its handle table live in base/Lifetime.h).
//
// Destroying an object bumps its slot's generation, so every `Ref` to it reads
// as null from then on instead of dangling (a destroyed soldier is never
// reached through a stale pointer).
#include <cstddef>
#include <type_traits>

#include "platform/base/Lifetime.h"

namespace platform {

class Transform;
class GameObject;

Handle HandleOf(const Transform* t);

template <class T>
Handle HandleOf(const T* p) {
    if (p == nullptr) return {};
    if constexpr (std::is_base_of_v<Transform, T>) {
        return HandleOf(static_cast<const Transform*>(p));
    } else {
        // An Object, or an interface (such as IStopable) implemented by a component.
        return LifetimeOf(p);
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
