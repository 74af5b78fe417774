#pragma once
// Multicast callback with the semantics of a C# event.
//
// - A handler is identified by (object, member function), so it can be removed
//   again with the same pair. Callables added with an owner key are identified
//   by that key (RemoveAll(owner) detaches them).
// - Adding the same handler twice makes it run twice; Remove drops the last
//   matching entry; raising with no handler does nothing.
// - A raise calls exactly the handlers attached when it began: handlers added
//   or removed during the raise take effect for the next one. The list is
//   never copied for it: an entry added during a raise lies beyond the end
//   that raise read at its start, and one removed during it is only marked
//   (with the count of changes when it went) and erased when the last raise
//   under way ends.
// - A handler whose subscriber is a runtime Object (a component, a scene
//   object, or an interface a component implements) that has been destroyed is
//   never called, and its entry is dropped: soldiers die while other soldiers'
//   events still list them. The subscriber is the handler's object, or the
//   owner key of a callable. Subscribers that are no Object (engine-free model
//   objects) are called as long as they are attached, as before.
// - Raising and removing allocate nothing; adding takes memory only for the
//   event's first handler and when the list outgrows its largest size yet,
//   and that memory comes from recycled blocks (base/BlockPool.h): a soldier's
//   first life, when its states first listen, takes what earlier lives or the
//   scene's load left.
//
// This header depends on the standard library only (and base/Lifetime.h,
// base/BlockPool.h), so
// engine-free model code may use it as a language facility (like C# delegates).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/BlockPool.h"
#include "platform/base/Lifetime.h"

namespace platform {

namespace detail {
template <class M> struct MemberClass;
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...)> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) const> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) noexcept> { using type = C; };
template <class C, class R, class... A> struct MemberClass<R (C::*)(A...) const noexcept> { using type = C; };

// Storage of events' handler lists from the shared block pool.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() noexcept = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Shared().Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::Shared().Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept { return true; }
};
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
        Push(Entry{TargetOf<Method>(obj), &MemberThunk<Method>, LifetimeOf(obj), nullptr});
    }

    /// Removes the last entry of obj->Method; does nothing when there is none.
    template <auto Method, class T>
    void Remove(T* obj) {
        RemoveMatching(TargetOf<Method>(obj), &MemberThunk<Method>);
    }

    /// Adds any callable under an owner key (usually `this`). Allocates once.
    /// When the owner is a runtime Object, its destruction ends the handler.
    template <class O, class F>
    void Add(const O* owner, F&& fn) {
        auto box = std::make_shared<std::function<void(Args...)>>(std::forward<F>(fn));
        Handle life{};
        if constexpr (!std::is_void_v<O>) life = LifetimeOf(owner);
        Push(Entry{const_cast<void*>(static_cast<const void*>(owner)), &CallableThunk, life, std::move(box)});
    }

    /// Removes the last callable added under `owner` (member handlers are kept).
    void RemoveCallable(const void* owner) { RemoveMatching(const_cast<void*>(owner), &CallableThunk); }

    /// Removes every handler whose object or owner key is `owner`.
    void RemoveAll(const void* owner) {
        if (!list_) return;
        List& l = *list_;
        if (l.raising == 0) {
            std::erase_if(l.entries, [owner](const Entry& e) { return e.target == owner || !e.Live(); });
            return;
        }
        for (Entry& e : l.entries)
            if (e.Attached() && e.target == owner) l.MarkRemoved(e);
    }

    /// Removes every handler. The list keeps its room (an object reused from
    /// a pool clears its events for each life) unless a raise still reads it.
    void Clear() {
        if (list_ && list_.use_count() == 1) {
            list_->entries.clear();
            list_->sawDead = false;
        } else {
            list_.reset();
        }
    }

    /// Number of attached handlers whose subscriber still exists.
    std::size_t Count() const {
        if (!list_) return 0;
        const auto& v = list_->entries;
        auto live = std::count_if(v.begin(), v.end(), [](const Entry& e) { return e.Attached() && e.Live(); });
        return static_cast<std::size_t>(live);
    }
    bool Empty() const { return Count() == 0; }

    /// Calls every handler attached when the raise begins, in order of adding,
    /// except those whose subscriber is gone by the time its turn comes.
    void Raise(Args... args) const {
        if (!list_ || list_->entries.empty()) return;
        if (list_->sawDead) DropDead();
        // Holding a reference keeps the list alive even if a handler clears
        // the event or destroys its owner; from here on only `list` is used.
        const std::shared_ptr<List> list = list_;
        const std::size_t end = list->entries.size();  // later entries were added during this raise
        const std::uint64_t began = list->changes;
        Raising raising(*list);
        bool sawDead = false;
        for (std::size_t i = 0; i < end; ++i) {
            // By index: a handler that adds one may move the entries.
            const Entry& e = list->entries[i];
            if (e.removedAt <= began) continue;  // removed before this raise began
            if (e.Live()) e.thunk(e.target, e.box.get(), args...);
            else sawDead = true;
        }
        // The next raise or add drops those entries.
        if (sawDead) list->sawDead = true;
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        void* target;
        Thunk thunk;
        Handle life;  ///< the subscriber's lifetime; index 0 when it is no Object
        std::shared_ptr<std::function<void(Args...)>> box;
        /// The list's change count when it was removed during a raise.
        std::uint64_t removedAt = kAttached;
        bool Live() const { return life.index == 0 || HandleTable::Alive(life); }
        bool Attached() const { return removedAt == kAttached; }
    };
    static constexpr std::uint64_t kAttached = UINT64_MAX;

    struct List {
        std::vector<Entry, detail::PooledAllocator<Entry>> entries;
        std::uint64_t changes = 0;  ///< removals made during raises, each stamping its entry
        int raising = 0;            ///< raises under way (nested ones included)
        bool removedDuringRaise = false;
        bool sawDead = false;  ///< a raise met an entry of a destroyed subscriber

        void MarkRemoved(Entry& e) {
            e.removedAt = ++changes;
            removedDuringRaise = true;
        }
    };
    // Counts a raise for its length; the last one to end erases the entries
    // removed meanwhile (also when a handler throws).
    struct Raising {
        List& list;
        explicit Raising(List& l) : list(l) { ++list.raising; }
        ~Raising() {
            if (--list.raising > 0 || !list.removedDuringRaise) return;
            std::erase_if(list.entries, [](const Entry& e) { return !e.Attached(); });
            list.removedDuringRaise = false;
        }
        Raising(const Raising&) = delete;
        Raising& operator=(const Raising&) = delete;
    };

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

    void Push(Entry e) {
        if (!list_) list_ = std::allocate_shared<List>(detail::PooledAllocator<List>{});
        DropDead();  // also here, so an event that is never raised does not collect the dead
        list_->entries.push_back(std::move(e));
    }
    // Erases the entries of destroyed subscribers in place; skipped while a
    // raise reads the list (it checks each entry itself).
    void DropDead() const {
        if (list_->raising > 0) return;
        std::erase_if(list_->entries, [](const Entry& e) { return !e.Live(); });
        list_->sawDead = false;
    }
    void RemoveMatching(void* target, Thunk thunk) {
        if (!list_) return;
        List& l = *list_;
        for (std::size_t i = l.entries.size(); i-- > 0;) {
            Entry& e = l.entries[i];
            // A dead entry's address may belong to a new object by now: never match it.
            if (e.target == target && e.thunk == thunk && e.Attached() && e.Live()) {
                if (l.raising > 0) l.MarkRemoved(e);
                else l.entries.erase(l.entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    mutable std::shared_ptr<List> list_;  // mutable: a raise drops dead entries
};

}  // namespace platform
