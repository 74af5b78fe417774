/*
 * Checks At, which hands back a reference to one element of a list and throws IndexOutOfRangeError
 * when the index lies outside it. A table of bad indexes runs against a three-entry list,
 * comparing both the message and the values the error carries. A second test uses good indexes on
 * several kinds of list, then goes past the end of an empty and a one-entry list.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/base/CheckedIndex.h"

using platform::At;
using platform::IndexOutOfRangeError;

namespace {

struct Wave {
    int enemies = 0;
};

struct BadIndexCase {
    const char* name;
    int index;
    const char* message;
};

class CheckedIndexOutside : public ::testing::TestWithParam<BadIndexCase> {};

TEST_P(CheckedIndexOutside, OutsideTheListIsAnIndexErrorNamingListAndIndex) {
    const std::vector<Wave> waves(3);
    try {
        (void)At(waves, GetParam().index, "_waves");
        FAIL() << "no error for index " << GetParam().index;
    } catch (const IndexOutOfRangeError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
        EXPECT_EQ(e.ListName(), "_waves");
        EXPECT_EQ(e.Index(), GetParam().index);
    }
}

// With 3 entries the valid indexes are 0 to 2, so 3 is the nearest bad one. The index -1 must be
// printed as -1, not as the huge number it becomes when converted to an unsigned type.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckedIndexOutside,
    ::testing::Values(
        BadIndexCase{"JustPastTheEnd", 3, "Index was outside the bounds of the array. (_waves[3], 3 entries)"},
        BadIndexCase{"FarPastTheEnd", 1000, "Index was outside the bounds of the array. (_waves[1000], 3 entries)"},
        BadIndexCase{"Negative", -1, "Index was outside the bounds of the array. (_waves[-1], 3 entries)"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

TEST(CheckedIndex, InsideTheListGivesTheElementItselfForAnyListKind) {
    std::vector<Wave> waves(3);
    At(waves, 2, "_waves").enemies = 7;  // a reference into the list, not a copy
    EXPECT_EQ(waves[2].enemies, 7);

    const std::array<int, 2> prices{10, 20};
    // The index type varies on purpose: int above, std::size_t here and unsigned for the plain
    // array below.
    EXPECT_EQ(At(prices, std::size_t{1}, "_prices"), 20);
    const char* lines[] = {"left", "right"};
    EXPECT_STREQ(At(lines, 0u, "_lines"), "left");

    // An empty list has no valid index, so even 0 must throw.
    const std::vector<int> empty;
    EXPECT_THROW((void)At(empty, 0, "_stageDisplays"), IndexOutOfRangeError);
    const std::array<int, 1> one{};
    try {
        (void)At(one, 1, "_one");
        ADD_FAILURE() << "no error past a one-entry list";
    } catch (const IndexOutOfRangeError& e) {
        // A list of one is worded "1 entry", where the table above expects "3 entries".
        EXPECT_STREQ(e.what(), "Index was outside the bounds of the array. (_one[1], 1 entry)");
    }
}
