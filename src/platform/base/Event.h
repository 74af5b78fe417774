#pragma once
// Multicast callback with the semantics of a C# event.
//
// - A handler is identified by (object, member function), so it can be removed
//   again with the same pair. Callables added with an owner key are identified
//   by that key (RemoveAll(owner) detaches them).
// - Adding the same handler twice makes it run twice; Remove drops the last
//   matching entry; raising with no handler does nothing.
// - A raise calls exactly the handlers attached when it began: handlers added
//   or removed during the raise take effect for the next one (copy on write).
// - Raising allocates nothing; only adding/removing while a raise is under way
//   copies the list.
//
// This header depends on the standard library only, so engine-free model code
// may use it as a language facility (like C# delegates).
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
template <class M> struct MemberClass;
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) const> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) noexcept> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) const noexcept> { using type = C; };
}  // namespace detail

template <class... Args>
class Event {
public:
    using Thunk = void (*)(void* target, void* extra, Args... args);

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds obj->Method as a handler: `evt.Add<&Soldier::OnDied>(this)`.
    template <auto Method, class T>
    void Add(T* obj) {
        Push(Entry{TargetOf<Method>(obj), &MemberThunk<Method>, nullptr});
    }

    /// Removes the last entry of obj->Method; does nothing when there is none.
    template <auto Method, class T>
    void Remove(T* obj) {
        RemoveMatching(TargetOf<Method>(obj), &MemberThunk<Method>);
    }

    /// Adds any callable under an owner key (usually `this`). Allocates once.
    template <class F>
    void Add(const void* owner, F&& fn) {
        auto box = std::make_shared<std::function<void(Args...)>>(std::forward<F>(fn));
        Push(Entry{const_cast<void*>(owner), &CallableThunk, std::move(box)});
    }

    /// Removes the last callable added under `owner` (member handlers are kept).
    void RemoveCallable(const void* owner) { RemoveMatching(const_cast<void*>(owner), &CallableThunk); }

    /// Removes every handler whose object or owner key is `owner`.
    void RemoveAll(const void* owner) {
        if (!list_) return;
        MakeUnique();
        auto& v = *list_;
        std::erase_if(v, [owner](const Entry& e) { return e.target == owner; });
    }

    void Clear() { list_.reset(); }

    /// Number of attached handlers.
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    bool Empty() const { return Count() == 0; }

    /// Calls every handler attached when the raise begins, in order of adding.
    void Raise(Args... args) const {
        if (!list_ || list_->empty()) return;
        // Holding a reference keeps this snapshot alive even if a handler
        // changes the list (which then copies) or destroys this event's owner.
        std::shared_ptr<List> snapshot = list_;
        for (const Entry& e : *snapshot) e.thunk(e.target, e.box.get(), args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        void* target;
        Thunk thunk;
        std::shared_ptr<std::function<void(Args...)>> box;
    };
    using List = std::vector<Entry>;

    // The object as the class that declares Method, so the thunk calls it on
    // the right subobject when that class is not the object's first base.
    template <auto Method, class T>
    static void* TargetOf(T* obj) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        return static_cast<void*>(static_cast<C*>(obj));
    }

    template <auto Method>
    static void MemberThunk(void* target, void*, Args... args) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        std::invoke(Method, static_cast<C*>(target), args...);
    }
    static void CallableThunk(void*, void* extra, Args... args) {
        (*static_cast<std::function<void(Args...)>*>(extra))(args...);
    }

    // Copies the list when a raise still reads it (copy on write).
    void MakeUnique() {
        if (!list_) list_ = std::make_shared<List>();
        else if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
    }
    void Push(Entry e) {
        MakeUnique();
        list_->push_back(std::move(e));
    }
    void RemoveMatching(void* target, Thunk thunk) {
        if (!list_) return;
        for (std::size_t i = list_->size(); i-- > 0;) {
            const Entry& e = (*list_)[i];
            if (e.target == target && e.thunk == thunk) {
                MakeUnique();
                list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> list_;
};

}  // namespace platform
