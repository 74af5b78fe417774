/*
 * Checks InlineFunction, a wrapper that stores a callable and can be called, copied, moved,
 * emptied and tested for content. The tests pass in lambdas, null values and a std::function, and
 * watch the results through variables captured by reference. Tracked counts its living instances
 * in a shared integer, which shows whether each stored callable is destroyed exactly once.
 */
#include "platform/base/InlineFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using platform::InlineFunction;

// Counts the copies alive, so a leak or a double destruction shows.
struct Tracked {
    std::shared_ptr<int> alive;
    explicit Tracked(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
    Tracked(const Tracked& o) : alive(o.alive) { ++*alive; }
    // A move counts as one more living object and leaves the source's pointer in place, because
    // the moved-from object is still destroyed later and its destructor needs the counter.
    Tracked(Tracked&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Tracked() { --*alive; }
};

TEST(InlineFunction, CallsWithArgumentsAndReturnsTheResult) {
    int base = 40;
    InlineFunction<int(int), 32> add = [&base](int x) { return base + x; };
    EXPECT_EQ(add(2), 42);
    base = 1;
    EXPECT_EQ(add(2), 3);  // captured by reference, as written
}

TEST(InlineFunction, CopiesAndMovesKeepTheCallableAndEndEveryCopy) {
    auto alive = std::make_shared<int>(0);
    {
        std::string seen;
        InlineFunction<void(), 48> f = [t = Tracked(alive), &seen] { seen += "x"; };
        EXPECT_EQ(*alive, 1);
        InlineFunction<void(), 48> copy = f;
        EXPECT_EQ(*alive, 2);
        // Moving must also end the callable left in the source: the count stays at 2 (one in copy,
        // one in moved) and f reads as empty.
        InlineFunction<void(), 48> moved = std::move(f);
        EXPECT_FALSE(f);
        EXPECT_EQ(*alive, 2);
        copy();
        moved();
        EXPECT_EQ(seen, "xx");
        // Assigning nullptr destroys the held callable at once, so the count drops from 2 to 1.
        copy = nullptr;
        EXPECT_FALSE(copy);
        EXPECT_EQ(*alive, 1);
        moved = moved;  // self-assignment keeps it
        EXPECT_TRUE(moved);
        copy = moved;
        EXPECT_EQ(*alive, 2);
    }
    EXPECT_EQ(*alive, 0);
}

TEST(InlineFunction, EmptyOnesReadFalseAndThrowWhenCalled) {
    InlineFunction<void()> none;
    InlineFunction<void()> fromNull = nullptr;
    void (*noPointer)() = nullptr;
    // A null function pointer must make an empty wrapper, not one that holds a pointer to nothing
    // and jumps to it when called.
    InlineFunction<void()> fromNullPointer = noPointer;
    // The loop goes through pointers to const, so both the test for content and the call have to
    // work on a const wrapper.
    for (const auto* f : {&none, &fromNull, &fromNullPointer}) {
        EXPECT_FALSE(*f);
        EXPECT_THROW((*f)(), std::bad_function_call);
    }
}

TEST(InlineFunction, HoldsAStdFunction) {
    int calls = 0;
    std::function<void()> inner = [&calls] { ++calls; };
    InlineFunction<void(), 48> f = inner;
    f();
    EXPECT_EQ(calls, 1);
}

}  // namespace
