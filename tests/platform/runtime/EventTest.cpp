/*
 * Pins down how Event orders, removes and calls its handlers. A table of add, remove and raise
 * steps covers the plain rules; the handlers share one list of strings, so their order can be
 * compared. The later tests edit the event from inside a handler, raise it again while it is
 * running, throw out of it, and call through owned lambdas and a second base class. The rule
 * behind them is that a raise works on the handlers present when it began, while edits show from
 * the next raise on, nested ones included.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Event.h"

using platform::Event;

namespace {

// Both listeners of a case write to the same list, so the order across objects is visible too.
struct Listener {
    std::vector<std::string>* calls;
    std::string id;
    void OnA() { calls->push_back(id + ".A"); }
    void OnB() { calls->push_back(id + ".B"); }
};

// One operation on an event: add or remove (x.A / x.B), or raise.
enum class Op { AddA, AddB, RemoveA, RemoveB, Raise };

struct EventCase {
    const char* name;
    // The steps run in sequence; for Raise the index is ignored.
    std::vector<std::pair<Op, int>> ops;  // listener index 0 or 1
    std::vector<std::string> expected;
};

class EventSemantics : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventSemantics, CallsTheExpectedHandlersInOrder) {
    std::vector<std::string> calls;
    Listener l[2]{{&calls, "x"}, {&calls, "y"}};
    Event<> evt;
    for (auto [op, who] : GetParam().ops) {
        switch (op) {
            // The method is a template argument and the object a normal one; together they
            // identify the entry that Remove looks for.
            case Op::AddA: evt.Add<&Listener::OnA>(&l[who]); break;
            case Op::AddB: evt.Add<&Listener::OnB>(&l[who]); break;
            case Op::RemoveA: evt.Remove<&Listener::OnA>(&l[who]); break;
            case Op::RemoveB: evt.Remove<&Listener::OnB>(&l[who]); break;
            case Op::Raise: evt.Raise(); break;
        }
    }
    EXPECT_EQ(calls, GetParam().expected);
}

// In RemoveDropsTheLastMatchingEntry the handlers are x.A, x.B, x.A; removing the last x.A leaves
// x.A, x.B, whereas removing the first would give x.B, x.A. In IdentityIsObjectAndMethod removing
// y.A leaves x.A alone, and removing y.B finds nothing, although x.B is there.
INSTANTIATE_TEST_SUITE_P(
    Table, EventSemantics,
    ::testing::Values(
        EventCase{"NoHandler", {{Op::Raise, 0}}, {}},
        EventCase{"DuplicateAddCallsTwice", {{Op::AddA, 0}, {Op::AddA, 0}, {Op::Raise, 0}}, {"x.A", "x.A"}},
        EventCase{"RemoveDropsOneOfTwoDuplicates",
                  {{Op::AddA, 0}, {Op::AddA, 0}, {Op::RemoveA, 0}, {Op::Raise, 0}}, {"x.A"}},
        EventCase{"RemoveDropsTheLastMatchingEntry",
                  {{Op::AddA, 0}, {Op::AddB, 0}, {Op::AddA, 0}, {Op::RemoveA, 0}, {Op::Raise, 0}},
                  {"x.A", "x.B"}},
        EventCase{"IdentityIsObjectAndMethod",
                  {{Op::AddA, 0}, {Op::AddA, 1}, {Op::AddB, 0}, {Op::RemoveA, 1}, {Op::RemoveB, 1}, {Op::Raise, 0}},
                  {"x.A", "x.B"}},
        EventCase{"RemovingAbsentHandlerDoesNothing", {{Op::AddA, 0}, {Op::RemoveB, 0}, {Op::Raise, 0}}, {"x.A"}}),
    [](const auto& tc) { return std::string(tc.param.name); });

struct SelfEditing {
    Event<>* evt;
    std::vector<std::string>* calls;
    // Each call adds one more Third, while the removal has an effect only the first time.
    void First() {
        calls->push_back("first");
        evt->Remove<&SelfEditing::Second>(this);  // still runs in this raise
        evt->Add<&SelfEditing::Third>(this);      // runs from the next raise on
    }
    void Second() { calls->push_back("second"); }
    void Third() { calls->push_back("third"); }
};

}  // namespace

// The first raise runs First and Second and leaves First, Third. The second runs those two and
// leaves First, Third, Third, which is what the third raise calls.
TEST(Event, ChangesDuringARaiseTakeEffectOnTheNextRaise) {
    Event<> evt;
    std::vector<std::string> calls;
    SelfEditing s{&evt, &calls};
    evt.Add<&SelfEditing::First>(&s);
    evt.Add<&SelfEditing::Second>(&s);
    evt.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    evt.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}))
        << "First adds Third again during this raise; that copy runs only from the next raise";
    calls.clear();
    evt.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

namespace {
// A handler that edits the event and raises it again from inside the raise.
struct Nesting {
    Event<>* evt;
    std::vector<std::string>* calls;
    int depth = 0;
    void Outer() {
        calls->push_back("outer" + std::to_string(depth));
        // The nested raise calls Outer again; returning here, before any edit, keeps the nesting
        // to one level.
        if (depth > 0) return;
        ++depth;
        evt->Remove<&Nesting::Later>(this);
        evt->Add<&Nesting::Added>(this);
        evt->Raise();
        --depth;
    }
    void Later() { calls->push_back("later"); }
    void Added() { calls->push_back("added"); }
};
}  // namespace

// The first raise starts with Outer, Later. Outer swaps Later for Added and raises again, which
// runs outer1 and added; the outer raise then goes on with its own list and still calls later.
TEST(Event, ANestedRaiseSeesTheChangesMadeBeforeItBeganAndTheOuterOneDoesNot) {
    Event<> evt;
    std::vector<std::string> calls;
    Nesting n{&evt, &calls};
    evt.Add<&Nesting::Outer>(&n);
    evt.Add<&Nesting::Later>(&n);
    evt.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "added", "later"}));
    calls.clear();
    evt.Raise();
    // Now the event starts with Outer, Added, and Outer adds a second Added. The nested raise
    // calls both, the outer one just the one it began with, which makes three. Outer and two Added
    // remain.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "added", "added", "added"}));
    EXPECT_EQ(evt.Count(), 3u);
}

namespace {
struct Throwing {
    Event<>* evt;
    int seconds = 0;
    bool thrown = false;
    void First() {
        // Removes before throwing, so the edit is already made when the exception leaves the
        // raise.
        evt->Remove<&Throwing::Second>(this);
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("handler failed");
        }
    }
    void Second() { ++seconds; }
};
}  // namespace

TEST(Event, AHandlerThatThrowsLeavesTheEventAsItsChangesMadeIt) {
    Event<> evt;
    Throwing t{&evt};
    evt.Add<&Throwing::First>(&t);
    evt.Add<&Throwing::Second>(&t);
    // The exception reaches the caller and Second is not called, but its removal holds, so only
    // First is left.
    EXPECT_THROW(evt.Raise(), std::runtime_error);
    EXPECT_EQ(evt.Count(), 1u);
    // Shows that the event still works after the throw. Second runs once in the next raise and,
    // being removed there, is absent from the last one, so seconds stays at 1.
    evt.Add<&Throwing::Second>(&t);
    evt.Raise();  // First removes the new Second, which still runs in this raise
    evt.Raise();
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(evt.Count(), 1u);
}

TEST(Event, PassesArgumentsAndSupportsOwnedCallables) {
    Event<int, const std::string&> evt;
    int sum = 0;
    std::string last;
    // Only its address matters: it is the key under which RemoveAll finds the lambda.
    int owner = 0;
    evt.Add(&owner, [&](int v, const std::string& s) {
        sum += v;
        last = s;
    });
    evt.Raise(3, "a");
    evt.Raise(4, "b");
    EXPECT_EQ(sum, 7);
    EXPECT_EQ(last, "b");
    // A lambda has no method to name for Remove, so it is taken out through its owner. The sum
    // staying at 7 shows that the third raise called nothing.
    evt.RemoveAll(&owner);
    evt.Raise(5, "c");
    EXPECT_EQ(sum, 7);
    EXPECT_TRUE(evt.Empty());
}

namespace {
// The virtual destructor and the array take up room, so that Named does not start at the beginning
// of SecondBase.
struct Padding {
    virtual ~Padding() = default;
    double pad[3]{};
};
struct Named {
    std::vector<std::string>* calls;
    std::string id;
    void OnA() { calls->push_back(id); }
};
// A handler whose method lives in a base that does not start the object.
struct SecondBase : Padding, Named {
    SecondBase(std::vector<std::string>* c, std::string i) : Named{c, std::move(i)} {}
};
}  // namespace

TEST(Event, CallsAMethodOfASecondBaseOnTheRightSubobject) {
    std::vector<std::string> calls;
    SecondBase s(&calls, "s");
    Event<> evt;
    // The pointer must be adjusted from SecondBase to its Named part. Without that, OnA would take
    // bytes of Padding for its list and id.
    evt.Add<&Named::OnA>(&s);
    evt.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"s"});
    // Removal gets the same outer pointer and has to arrive at the same entry as Add did.
    evt.Remove<&Named::OnA>(&s);
    evt.Raise();
    EXPECT_EQ(calls.size(), 1u);
}
