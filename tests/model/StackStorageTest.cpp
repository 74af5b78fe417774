/*
 * Exercises the layer mask, the stack storage and the stackable object through their public calls.
 * A storage test builds a stack from a capacity and a mask, fills it, then compares count, order,
 * raised events and error texts. The stacks are handed plain pointers, so the Items owner is
 * declared ahead of them and outlives them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/StackStorage.h"
#include "platform/base/Errors.h"

using namespace Velmor::IdleGame;
using Model::StackableObject;
using Model::StackStorage;

namespace {
// Sets one bit per layer, so {1, 2} gives binary 110, which is 6. Layers must lie in 0 to 31,
// because a shift outside that range is undefined. Repeated layers do no harm.
StackableLayerMask Mask(std::initializer_list<int> layers) {
    std::uint32_t bits = 0;
    for (int l : layers) bits |= 1u << l;
    // Bits are gathered unsigned so that layer 31 can be set without signed overflow; the cast
    // passes the same pattern on as a negative number.
    return StackableLayerMask(static_cast<std::int32_t>(bits));
}

// Owns the objects of one test. Each sits in its own allocation, so the pointers handed out stay
// valid when the vector grows.
struct Items {
    std::vector<std::unique_ptr<StackableObject>> all;
    StackableObject* Make(int layer) {
        all.push_back(std::make_unique<StackableObject>(nullptr, layer));
        return all.back().get();
    }
};
}  // namespace

TEST(StackableLayerMask, OnlyTheLowFiveBitsOfALayerCount) {
    const StackableLayerMask m = Mask({0, 31});
    EXPECT_TRUE(m.ContainsLayer(0));
    EXPECT_TRUE(m.ContainsLayer(31));
    EXPECT_TRUE(m.ContainsLayer(32)) << "32 mod 32 = 0";
    EXPECT_TRUE(m.ContainsLayer(-1)) << "low five bits of -1 are 31";
    EXPECT_FALSE(m.ContainsLayer(1));
}

TEST(StackStorage, CapacityAndLayerRules) {
    Items items;
    StackStorage s(3, Mask({1, 2}));
    EXPECT_TRUE(s.CanAdd(1));
    EXPECT_FALSE(s.CanAdd(3));
    EXPECT_FALSE(s.CheckSame(3));
    // The layers come out as 1, 2, 1, so both allowed layers are used and the stack ends exactly
    // full.
    for (int i = 0; i < 3; ++i) s.Add(items.Make(1 + i % 2));
    EXPECT_FALSE(s.CanAdd(1)) << "full";
    EXPECT_TRUE(s.CheckSame(1)) << "the mask alone";
    EXPECT_FALSE(StackStorage(0, Mask({1})).CanAdd(1)) << "capacity 0 accepts nothing";
}

TEST(StackStorage, RefusedAddChangesNothingAndRaisesNothing) {
    Items items;
    StackStorage s(1, Mask({1}));
    int added = 0;
    s.Added.Add(&s, [&](StackableObject*) { ++added; });
    s.Add(items.Make(1));
    // The first item has an allowed layer but finds the stack full; the second also has a layer
    // outside the mask. Both must give the same message.
    for (StackableObject* refused : {items.Make(1), items.Make(2)}) {
        try {
            s.Add(refused);
            FAIL() << "expected an error";
        } catch (const platform::InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), "stackable can't be added");
        }
    }
    EXPECT_EQ(added, 1);
    EXPECT_EQ(s.Count(), 1);
}

TEST(StackStorage, RemoveAtShiftsItemsDownAndNamesIndexOnBadIndex) {
    Items items;
    StackStorage s(3, Mask({1}));
    StackableObject* a = items.Make(1);
    StackableObject* b = items.Make(1);
    s.Add(a);
    s.Add(b);
    s.Add(items.Make(1));
    // With three items the valid indexes are 0 to 2, so these are the nearest bad values on either
    // side.
    for (int bad : {-1, 3}) {
        try {
            s.RemoveAt(bad);
            FAIL();
        } catch (const platform::ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), "index");
        }
    }
    std::vector<int> countsSeen;
    // Count is read inside the handler: seeing 2 and not 3 proves that the item is already out
    // when Removed is raised.
    s.Removed.Add(&s, [&](StackableObject*) { countsSeen.push_back(s.Count()); });
    EXPECT_EQ(s.RemoveAt(0), a);
    EXPECT_EQ(s.Data()[0], b);
    EXPECT_EQ(countsSeen, std::vector<int>{2}) << "handlers see the new count";
}

TEST(StackStorage, RemoveOfAnItemOfAnotherStackFails) {
    Items items;
    StackStorage s1(2, Mask({1})), s2(2, Mask({1}));
    StackableObject* a = items.Make(1);
    s1.Add(a);
    try {
        s2.Remove(a);
        FAIL();
    } catch (const platform::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "stackable not in stack");
    }
    EXPECT_TRUE(s1.Contains(a));
    // An int argument asks about a layer, while the pointer in the line above asks about one
    // particular object.
    EXPECT_FALSE(s2.Contains(1)) << "empty stack holds no layer";
}

TEST(StackStorage, RemoveTakesTheLowestOccurrenceAndShiftsTheRestDown) {
    Items items;
    StackStorage s(4, Mask({1}));
    StackableObject* a = items.Make(1);
    StackableObject* b = items.Make(1);
    for (StackableObject* item : {a, b, a}) s.Add(item);
    // Taken before the removal, so the later comparison also shows that the same vector was
    // changed in place. Removing the first a from {a, b, a} leaves {b, a}; removing the last would
    // leave {a, b}.
    const std::vector<StackableObject*>& live = s.Data();
    std::vector<StackableObject*> removed;
    s.Removed.Add(&s, [&](StackableObject* item) { removed.push_back(item); });
    s.Remove(a);
    EXPECT_EQ(live, (std::vector<StackableObject*>{b, a})) << "Data is the live list";
    EXPECT_EQ(removed, std::vector<StackableObject*>{a});
    EXPECT_FALSE(s.Contains(items.Make(1))) << "identity, not an equal item";
}

TEST(StackStorage, NullItemIsRefusedLikeAnyUnfitItem) {
    // Layer 0 is allowed and there is room, so neither can explain why null is refused.
    StackStorage s(2, Mask({0}));
    EXPECT_THROW(s.Add(nullptr), platform::InvalidOperationError);
    EXPECT_THROW(s.Remove(nullptr), platform::InvalidOperationError);
    EXPECT_EQ(s.Count(), 0);
}

TEST(StackStorage, LoweringCapacityKeepsItemsUntilTheyAreRemoved) {
    Items items;
    StackStorage s(3, Mask({1}));
    for (int i = 0; i < 3; ++i) s.Add(items.Make(1));
    s.SetCapacity(1);
    EXPECT_EQ(s.Count(), 3);
    // Two removals bring the count from 3 to 1, which still fills the new capacity of 1. Room
    // appears only after the third.
    s.RemoveAt(0);
    s.RemoveAt(0);
    EXPECT_FALSE(s.CanAdd(1));
    s.RemoveAt(0);
    EXPECT_TRUE(s.CanAdd(1));
}

TEST(StackStorage, NegativeCapacityIsRejected) {
    EXPECT_THROW(StackStorage(-1, Mask({1})), platform::ArgumentOutOfRangeError);
}

TEST(StackableObject, ChangeLayerRaisesEvenForTheSameLayer) {
    StackableObject item(nullptr, 4);
    int raised = 0;
    item.LayerChanged.Add(&item, [&](int layer, const platform::Material*) {
        EXPECT_EQ(layer, 4);
        ++raised;
    });
    item.ChangeLayer(4, nullptr);
    EXPECT_EQ(raised, 1);
}
