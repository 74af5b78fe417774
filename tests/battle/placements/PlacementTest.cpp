// A line of firing positions: one fixed shuffled order per level, free
// positions first, shared random ones when all are held, and the count of
// occupants of each position.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/base/Errors.h"
#include "platform/runtime/Random.h"
#include "stacks/zones/ItemFlowScene.h"

using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::CharacterPosition;

namespace {

class PlacementTest : public testing::Test {
protected:
    itemflow_testing::ItemFlowScene s;
    BotPlacement* placement = nullptr;

    /// A placement over positions named `names`, in that order.
    void Build(const std::vector<std::string>& names, bool capturedOnAwake = false) {
        // The positions are written as a JSON list of references by object name. Names A and B
        // give {"ref": "A"}, {"ref": "B"}, and no names give an empty list, which the empty line
        // test relies on.
        std::string list;
        for (const auto& n : names) {
            s.Object(n)->AddComponent<CharacterPosition>();
            list += (list.empty() ? "" : ", ") + std::string("{\"ref\": \"") + n + "\"}";
        }
        placement = s.Add<BotPlacement>(s.Object("Line"), "{\"_positions\": [" + list + "], \"_capturedOnAwake\": " +
                                                               (capturedOnAwake ? "true" : "false") + "}");
        // Waking comes last, when the positions and the line that refers to them all exist. After
        // it, Order() reads the order that stays fixed for the rest of the test.
        s.Wake();
    }
    // Joins the names in their shuffled order. With one-letter names, character i of the result is
    // the position at index i, so tests can pick one out with substr.
    std::string Order() const {
        std::string out;
        for (const auto& p : placement->Positions()) out += p->GetGameObject()->Name();
        return out;
    }
    // Choosing a position does not occupy it, so the soldier's TakePosition is done here. Without
    // it the next call would still find the position free.
    std::string Take() {
        CharacterPosition* p = placement->DetermineTargetPosition(TroopsType::Infantry);
        p->TakePosition();
        return p->GetGameObject()->Name();
    }
};

}  // namespace

// Of the six orders of A, B and C, just BCA and CAB move every letter from its place. A shuffle
// that swaps each element with a strictly earlier one gives exactly these: swapping C with A gives
// CBA, then B with C gives BCA; swapping C with B gives ACB, then A with C gives CAB.
TEST(PlacementShuffle, ThreePositionsAlwaysEndUpAsOneCycleNeverWithTheFirstInFront) {
    std::set<std::string> orders;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeded before the scene is built and woken, so each seed decides its own shuffle. Forty
        // fixed seeds give both orders a chance to appear and make the result repeatable.
        platform::Random::Seed(seed);
        itemflow_testing::ItemFlowScene s;
        for (const char* n : {"A", "B", "C"}) s.Object(n)->AddComponent<CharacterPosition>();
        auto* line = s.Add<BotPlacement>(s.Object("Line"), R"({"_positions": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}]})");
        s.Wake();
        std::string order;
        for (const auto& p : line->Positions()) order += p->GetGameObject()->Name();
        orders.insert(order);
    }
    EXPECT_EQ(orders, (std::set<std::string>{"BCA", "CAB"}));
}

TEST_F(PlacementTest, FreePositionsGoOutInTheShuffledOrderThenHeldOnesAreShared) {
    Build({"A", "B", "C"});
    const std::string order = Order();
    std::string given;
    for (int i = 0; i < 3; ++i) given += Take();
    EXPECT_EQ(given, order);
    std::set<std::string> shared;
    // With all three held, each call draws at random. If the draws are even, the chance that 60 of
    // them miss a given position is (2/3)^60, far below one in a billion.
    for (int i = 0; i < 60; ++i) shared.insert(Take());
    EXPECT_EQ(shared.size(), 3u) << "a random held position, any of them";
    int total = 0;
    for (const auto& p : placement->Positions()) total += p->BotsOnPosition();
    // 3 first takes and 60 shared ones. Each take adds one occupant, and choosing a position adds
    // none by itself.
    EXPECT_EQ(total, 63);
}

TEST_F(PlacementTest, APositionFreedByALeavingSoldierIsHandedOutBeforeLaterFreeOnes) {
    Build({"A", "B", "C", "D"});
    const std::string order = Order();
    Take();
    Take();
    // The first two positions are held, then index 0 is freed. The search starts from the front
    // again, so index 0 goes out before index 2, which was never used.
    placement->Positions()[0]->DropPosition();
    EXPECT_EQ(Take(), order.substr(0, 1));
    EXPECT_EQ(Take(), order.substr(2, 1));
}

// A single position has no partner to be swapped with. The second soldier finds nothing free and
// gets the held one, which brings its count to 2.
TEST_F(PlacementTest, OnePositionStaysInPlaceAndIsSharedByTheSecondSoldier) {
    Build({"Only"});
    EXPECT_EQ(Take(), "Only");
    EXPECT_EQ(Take(), "Only");
    EXPECT_EQ(placement->Positions()[0]->BotsOnPosition(), 2);
}

TEST_F(PlacementTest, EmptyLineIsAnIndexOutOfRangeErrorNamingTheLine) {
    Build({});
    // Caught by hand so that the message can be read: it must contain the name of the line's
    // object.
    try {
        placement->DetermineTargetPosition(TroopsType::Infantry);
        FAIL() << "no position to give";
    } catch (const platform::IndexOutOfRangeError& e) {
        EXPECT_NE(std::string(e.what()).find("Line"), std::string::npos) << e.what();
    }
}

TEST_F(PlacementTest, CapturedStartsAsSetAndOnlyEverBecomesTrue) {
    for (bool onAwake : {false, true}) {
        // Each starting value gets a scene of its own, separate from the fixture's. In the second
        // round Capture is called on a line that is already captured and must leave it so.
        itemflow_testing::ItemFlowScene scene;
        auto* line = scene.Add<BotPlacement>(scene.Object("Line"), std::string("{\"_capturedOnAwake\": ") +
                                                                       (onAwake ? "true" : "false") + "}");
        scene.Wake();
        EXPECT_EQ(line->Captured(), onAwake);
        line->Capture();
        EXPECT_TRUE(line->Captured());
    }
}

// Occupants of one position as soldiers take and drop it.
struct CountCase {
    const char* name;
    const char* steps;  ///< 't' take, 'd' drop
    int count;
    // Not the same as count above zero. For "dt" the drop gives -1 and the take brings it back to
    // 0, yet the position is employed because a soldier has just taken it.
    bool employed;
};

class PositionCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(PositionCountTest, CountsOccupants) {
    itemflow_testing::ItemFlowScene s;
    auto* position = s.Object("P")->AddComponent<CharacterPosition>();
    s.Wake();
    // Plays the steps one character at a time up to the end of the string: "ttd" goes through 1, 2
    // and 1.
    for (const char* c = GetParam().steps; *c; ++c) *c == 't' ? position->TakePosition() : position->DropPosition();
    EXPECT_EQ(position->BotsOnPosition(), GetParam().count);
    EXPECT_EQ(position->Employed(), GetParam().employed);
}

// The last argument names each case after its first field, so those names must be unique and hold
// nothing but letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Placements, PositionCountTest,
                         testing::Values(CountCase{"TwoHoldersOneLeaves", "ttd", 1, true},
                                         CountCase{"TwoHoldersBothLeave", "ttdd", 0, false},
                                         CountCase{"DropOnAFreePositionGoesNegative", "d", -1, false},
                                         CountCase{"DropBelowZeroAfterUseLeavesItFree", "tdd", -1, false},
                                         CountCase{"TakenAgainAfterGoingNegative", "dt", 0, true}),
                         [](const testing::TestParamInfo<CountCase>& p) { return std::string(p.param.name); });
