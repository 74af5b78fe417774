#pragma once
// A callable kept inside the object itself, never on the heap: the
// std::function for callbacks made every frame (a tween's completion, for
// one), whose captures outgrow std::function's small buffer (a Ref and a
// pointer already do).
//
//     platform::InlineFunction<void(), 48> done = [self, item] { ... };
//     if (done) done();
//
// A callable larger than `Capacity` bytes (or aligned more strictly than
// max_align_t) does not compile: capture less, or capture a
// pointer to what you need. Copying copies the callable, like std::function;
// calling an empty one throws std::bad_function_call.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& fn) {  // NOLINT: converting, as std::function's
        static_assert(sizeof(D) <= Capacity, "the callable's captures do not fit: capture less");
        static_assert(alignof(D) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_copy_constructible_v<D>, "the callable must be copyable");
        static_assert(std::is_nothrow_move_constructible_v<D>, "the callable must move without throwing");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (fn == nullptr) return;
        }
        ::new (static_cast<void*>(buffer_)) D(std::forward<F>(fn));
        ops_ = &OpsFor<D>;
    }

    InlineFunction(const InlineFunction& other) { CopyFrom(other); }
    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* self, Args&&... args);
        void (*copy)(const void* from, void* to);
        void (*move)(void* from, void* to) noexcept;  // also destroys `from`
        void (*destroy)(void* self) noexcept;
    };
    template <class D>
    static constexpr Ops OpsFor{
        [](void* self, Args&&... args) -> R { return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...); },
        [](const void* from, void* to) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); },
    };

    void Reset() noexcept {
        if (ops_) ops_->destroy(buffer_);
        ops_ = nullptr;
    }
    void CopyFrom(const InlineFunction& other) {
        if (!other.ops_) return;
        other.ops_->copy(other.buffer_, buffer_);
        ops_ = other.ops_;
    }
    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.buffer_, buffer_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace platform
