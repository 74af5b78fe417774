/*
 * Checks where stack views place their items and how items fly in, change stacks and leave. The
 * fixture pairs a world with a presentation whose tweens carry the items; a test adds items to a
 * view, steps the world until the flights are over and compares local positions with the expected
 * slots. Landing callbacks and the count of active tweens show what happens in between. The last
 * tests give the box layout a layer too large for an int, once from a scene file and once from
 * code.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/StackableObject.h"
#include "platform/present/Presentation.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "stacks/BoxStackView.h"
#include "stacks/HorizontalStackView.h"
#include "stacks/PointStackView.h"
#include "stacks/Register.h"
#include "support/TestLevel.h"

using namespace Velmor::IdleGame;
using Velmor::IdleGame::Model::StackableObject;
using platform::GameObject;
using platform::Transform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares each component within 1e-4, since positions reached through tweens and parent
// transforms carry float rounding; `what` names the slot or item in a failure.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The declaration order matters: the presentation is built on the world, and `tweens` is a
// reference into the presentation.
struct ViewFixture : ::testing::Test {
    platform::World world;
    platform::Presentation presentation{world};
    platform::Tweens& tweens = presentation.GetTweens();
    std::vector<std::unique_ptr<StackableObject>> items;

    // The container is a child of the carrier and stays at its origin, so `at` is also the
    // container's world position. Items are parented under the container, which is why the tests
    // compare local positions.
    template <class View>
    View* MakeView(const char* name, glm::vec3 at = glm::vec3(0.0f)) {
        GameObject* carrier = world.CreateObject(name);
        carrier->GetTransform()->SetPosition(at);
        GameObject* container = world.CreateObject("Container", carrier->GetTransform());
        auto* view = carrier->AddComponent<View>();
        view->SetContainer(container->GetTransform());
        return view;
    }
    // The fixture owns the item and hands out a raw pointer. Holding it through unique_ptr keeps
    // that pointer valid when the vector grows, and items[i] is always the i-th item made.
    StackableObject* MakeItem(glm::vec3 at = glm::vec3(0.0f), glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject* go = world.CreateObject("Item");
        go->GetTransform()->SetPosition(at);
        go->GetTransform()->SetLocalScale(scale);
        items.push_back(std::make_unique<StackableObject>(go->GetTransform(), 0));
        return items.back().get();
    }
    void Run(float seconds) {
        // The small margin stops rounding in the summed time from adding a frame: 0.2 s gives 12
        // steps, 0.05 s gives 3.
        for (float t = 0.0f; t < seconds - 1e-5f; t += kFrame) world.Step(kFrame);
    }
};

}  // namespace

// --- slot tables -------------------------------------------------------------

struct BoxCase {
    // Becomes the suffix of the generated test name, so it must be unique within the table and
    // made of letters and digits.
    const char* name;
    BoxStackView::Vector3Int size;
    glm::vec3 spacing;
    // Expected local positions, where entry i belongs to the i-th item added.
    std::vector<glm::vec3> slots;
};

class BoxSlots : public ViewFixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxSlots, ItemsAddedInTurnLandOnTheSlotsOfTheTable) {
    // The shelf stands away from the origin, so slots computed in world space instead of container
    // space would not match the table.
    auto* view = MakeView<BoxStackView>("Shelf", {3, 0, -2});
    view->SetLayout(GetParam().size, GetParam().spacing);
    const auto& slots = GetParam().slots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        ExpectNear(view->SlotPosition(static_cast<int>(i)), slots[i], "slot " + std::to_string(i));
        view->Add(MakeItem({0, 0, 10}), {});
    }
    // Long enough for the default flight, which is still running after 0.1 s and over after 0.2 s.
    Run(0.2f);
    for (std::size_t i = 0; i < slots.size(); ++i)
        ExpectNear(ViewOf(*items[i])->LocalPosition(), slots[i], "item " + std::to_string(i));
}

// A row runs along x, rows follow along z, and a full layer of x × z items moves up in y. With
// size {2, 1, 3} a layer holds 6: index 5 is column 1 of row 2, at (0.5, 0, 1), and index 6 opens
// the next layer at y = 0.3. The y size does not limit anything: with {3, 5, 1} index 3 is already
// on the second layer.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BoxSlots,
    ::testing::Values(
        BoxCase{"TwoByThree", {2, 1, 3}, {0.5f, 0.3f, 0.5f},
                {{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0.5f}, {0, 0, 1}, {0.5f, 0, 1}, {0, 0.3f, 0}, {0.5f, 0.3f, 0}}},
        BoxCase{"OneByOne", {1, 1, 1}, {1, 1, 1}, {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}},
        BoxCase{"ThreeInARowYUnused", {3, 5, 1}, {1, 0.2f, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0.2f, 0}}},
        // A zero row length is designer data that would divide by zero; it counts as 1.
        BoxCase{"ZeroRowCountsAsOne", {0, 1, 0}, {1, 1, 1}, {{0, 0, 0}, {0, 1, 0}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewFixture, HorizontalRowPlacesTheThirdItemOfWidthOneAtTwoPointOne) {
    auto* view = MakeView<HorizontalStackView>("Table");
    view->SetSpace(0.05f);
    for (int i = 0; i < 3; ++i) view->Add(MakeItem({5, 0, 5}), {});
    Run(0.2f);
    ExpectNear(ViewOf(*items[0])->LocalPosition(), {0, 0, 0});
    ExpectNear(ViewOf(*items[1])->LocalPosition(), {1.05f, 0, 0});
    // 2 × (1 + 0.05) = 2.1.
    ExpectNear(ViewOf(*items[2])->LocalPosition(), {2.1f, 0, 0});
}

TEST_F(ViewFixture, HorizontalRowUsesEachItemsOwnWorldWidth) {
    auto* view = MakeView<HorizontalStackView>("Table");
    view->SetSpace(0.0f);
    view->Add(MakeItem({}, {2, 1, 1}), {});
    view->Add(MakeItem({}, {0.5f, 1, 1}), {});
    view->Add(MakeItem({}, {1, 1, 1}), {});
    Run(0.2f);
    // On add, n × (w + space) with the new item's own width.
    ExpectNear(ViewOf(*items[1])->LocalPosition(), {0.5f, 0, 0});
    // 2 × (1 + 0) = 2.0. The widths of the items before it are not summed, which would have given
    // 2.5.
    ExpectNear(ViewOf(*items[2])->LocalPosition(), {2.0f, 0, 0});
    // Items 1 and 2 lie at x = 0.5 and x = 2, so sorted by x they get the indices 0 and 1, and
    // item 2 moves to 1 × 1 = 1.0.
    view->Remove(items[0].get());
    Run(0.2f);
    // On re-layout, i × (w + space) with each item's own width, in order of x.
    ExpectNear(ViewOf(*items[1])->LocalPosition(), {0, 0, 0});
    ExpectNear(ViewOf(*items[2])->LocalPosition(), {1.0f, 0, 0});
}

TEST_F(ViewFixture, PointViewStacksEveryItemOnTheContainersOrigin) {
    auto* view = MakeView<PointStackView>("Till", {1, 2, 3});
    for (int i = 0; i < 3; ++i) view->Add(MakeItem({static_cast<float>(i), 0, 0}), {});
    Run(0.2f);
    // The items start at different x positions, so meeting at the carrier's place shows that each
    // one really moved onto the container's origin.
    for (auto& item : items) ExpectNear(ViewOf(*item)->Position(), {1, 2, 3});
    view->Remove(items[1].get());
    Run(0.2f);
    ExpectNear(ViewOf(*items[2])->LocalPosition(), {0, 0, 0});
}

// --- the add animation -----------------------------------------------------------

TEST_F(ViewFixture, DefaultAddStartsMoveRotateAndPunchAndEndsAlignedAtItsOwnScale) {
    auto* view = MakeView<BoxStackView>("Back");
    // With the container turned, local angles of zero at the end mean that the item is aligned
    // with the container and not with the world.
    view->Container()->SetLocalEulerAngles({0, 90, 0});
    // A scale other than 1 shows that the punch returns to the item's own scale rather than to
    // unit size.
    StackableObject* item = MakeItem({4, 0, 0}, {0.5f, 0.5f, 0.5f});
    ViewOf(*item)->SetLocalEulerAngles({10, 30, 0});
    int landed = 0;
    view->Add(item, [&] { ++landed; });
    EXPECT_EQ(tweens.ActiveCount(), 3) << "move, rotate, punch";
    Transform* t = ViewOf(*item);
    EXPECT_EQ(t->Parent(), view->Container());
    ExpectNear(t->Position(), {4, 0, 0}, "re-parenting keeps the world placement");
    Run(0.1f);
    EXPECT_EQ(landed, 0);
    Run(0.1f);
    EXPECT_EQ(landed, 1);
    ExpectNear(t->LocalPosition(), {0, 0, 0});
    ExpectNear(t->LocalEulerAngles(), {0, 0, 0});
    ExpectNear(t->LossyScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(ViewFixture, EnabledJumpAddsAJumpTweenThatArcsAboveTheSlot) {
    auto* view = MakeView<BoxStackView>("Back");
    view->SetJumpPower(StackView::FloatSetting(true, 2.0f));
    // With the punch off, a jump that failed to start would leave two tweens instead of three.
    view->SetScalePunch(StackView::FloatSetting(false, 1.1f));
    view->SetAnimationDuration(0.5f);
    StackableObject* item = MakeItem();
    view->Add(item, {});
    EXPECT_EQ(tweens.ActiveCount(), 3) << "move, rotate, jump";
    float peak = 0.0f;
    // Forty frames are about 0.67 s, past the end of the half-second flight. The item starts on
    // its slot, so all height comes from the jump; the peak is sampled once a frame and may miss
    // the top, hence a bound below the jump power of 2.
    for (int i = 0; i < 40; ++i) {
        world.Step(kFrame);
        peak = std::max(peak, ViewOf(*item)->LocalPosition().y);
    }
    EXPECT_GT(peak, 1.5f);
    ExpectNear(ViewOf(*item)->LocalPosition(), {0, 0, 0});
}

TEST_F(ViewFixture, AnItemStillFlyingIntoAnotherStackLandsThereFirstThenIsTakenOver) {
    auto* shelf = MakeView<BoxStackView>("Shelf", {0, 0, 0});
    auto* back = MakeView<BoxStackView>("Back", {10, 0, 0});
    back->Add(MakeItem(), {});  // one item already on the back: the next goes to slot 1
    Run(0.2f);
    StackableObject* box = MakeItem({0, 5, 0});
    std::vector<std::string> order;
    shelf->Add(box, [&] { order.push_back("shelf landed"); });
    Run(0.05f);  // mid-flight
    back->Add(box, [&] {
        order.push_back("back landed");
    });
    // No step has run since the second Add, so the shelf's callback must have been called inside
    // it, and the back's callback must not have been called yet.
    ASSERT_EQ(order, std::vector<std::string>{"shelf landed"}) << "the first flight ended at once";
    Transform* t = ViewOf(*box);
    EXPECT_EQ(t->Parent(), back->Container());
    // The shelf's slot 0 is its container's origin, so the box has been put at the end of its
    // first flight and not left in mid-air.
    ExpectNear(t->Position(), shelf->Container()->Position(), "it starts from where it landed");
    Run(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"shelf landed", "back landed"}));
    // No layout was set here, so slot 1 at y = 1 also pins the default: one item per layer, one
    // unit apart.
    ExpectNear(t->LocalPosition(), {0, 1, 0}, "slot 1 of the back");
}

// --- removal -----------------------------------------------------------------------

TEST_F(ViewFixture, RemovingTheBottomItemOfAPileMovesEveryOtherItemOneSlotDown) {
    auto* view = MakeView<BoxStackView>("Shelf");
    // A layer holds 2 × 2 = 4, so six items reach into a second layer. After the removal item 4
    // has to drop from slot 4 at (0, 1, 0) to slot 3 at (1, 0, 1), which covers a move across
    // layers.
    view->SetLayout({2, 1, 2}, {1, 1, 1});
    for (int i = 0; i < 6; ++i) view->Add(MakeItem(), {});
    Run(0.2f);
    Transform* bottom = ViewOf(*items[0]);
    view->Remove(items[0].get());
    EXPECT_EQ(bottom->Parent(), nullptr) << "detached to the scene root";
    EXPECT_EQ(view->Stackables().size(), 5u);
    Run(0.2f);
    for (int i = 1; i < 6; ++i)
        ExpectNear(ViewOf(*items[i])->LocalPosition(), view->SlotPosition(i - 1), "item " + std::to_string(i));
}

TEST_F(ViewFixture, RemovingAnItemMidFlightRunsItsAddCallbackFirst) {
    auto* view = MakeView<BoxStackView>("Shelf");
    StackableObject* item = MakeItem({0, 3, 0});
    int landed = 0;
    view->Add(item, [&] { ++landed; });
    Run(0.05f);
    view->Remove(item);
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(ViewOf(*item)->Parent(), nullptr);
    // Added from (0, 3, 0) and removed after three frames, it would hang between the two points if
    // the flight had merely been cut off.
    ExpectNear(ViewOf(*item)->Position(), {0, 0, 0}, "it left from its slot");
}

TEST_F(ViewFixture, RemovingAnItemTheViewDoesNotHoldStillDetachesItAndRelaysTheOthers) {
    auto* view = MakeView<HorizontalStackView>("Table");
    for (int i = 0; i < 2; ++i) view->Add(MakeItem(), {});
    Run(0.2f);
    // The row is already at rest, so without this displacement the test could not tell a fresh
    // layout from none.
    ViewOf(*items[1])->SetLocalPosition({7, 0, 0});  // knocked out of place
    GameObject* elsewhere = world.CreateObject("Elsewhere");
    StackableObject* stranger = MakeItem();
    ViewOf(*stranger)->SetParent(elsewhere->GetTransform());
    view->Remove(stranger);
    EXPECT_EQ(ViewOf(*stranger)->Parent(), nullptr);
    EXPECT_EQ(view->Stackables().size(), 2u);
    Run(0.2f);
    // 1 × (1 + 0.05), with the view's default space.
    ExpectNear(ViewOf(*items[1])->LocalPosition(), {1.05f, 0, 0});
}

TEST_F(ViewFixture, AnItemDestroyedWhileListedIsSkippedByLaterLayouts) {
    auto* view = MakeView<BoxStackView>("Shelf");
    for (int i = 0; i < 3; ++i) view->Add(MakeItem(), {});
    Run(0.2f);
    world.Destroy(ViewOf(*items[1])->GetGameObject());
    world.Step(kFrame);
    view->Remove(items[0].get());
    Run(0.2f);
    // Item 2 falls two slots, from 2 to 0: neither the removed item nor the destroyed one may keep
    // a slot occupied.
    ExpectNear(ViewOf(*items[2])->LocalPosition(), view->SlotPosition(0));
}

TEST(StackViewRegistration, LayoutsAreNamedForSceneFiles) {
    RegisterStacksComponents();
    // Scene files refer to component types by these strings, so renaming one here means changing
    // the scenes that use it.
    for (const char* name : {"BoxStackView", "HorizontalStackView", "PointStackView"})
        EXPECT_NE(platform::ComponentRegistry::Global().Find(name), nullptr) << name;
}

// --- designer data that cannot work --------------------------------------------

// A layer of x × z items beyond what an int counts divided by zero in the
// slot arithmetic (SIGFPE at the first add); it is a load error instead.
TEST(BoxPileData, ALayerTooLargeToCountIsALoadErrorNamingFileObjectAndField) {
    // 4 × 1073741824 is 2^32, which wraps to 0 in 32 bits. Each factor fits an int on its own, so
    // the check has to look at the product.
    testlevel::TestFolders dirs("boxpile");
    dirs.WriteAsset("scenes/Pile.json", R"({"objects": [{"name": "Depot", "children": [{"name": "Pile",
        "components": [{"type": "BoxStackView", "fields": {"_size": {"x": 4, "y": 1, "z": 1073741824}}}]}]}]})");
    testlevel::TestLevel level(dirs);
    try {
        level.Load("scenes/Pile.json");
        // Reached if Load returns normally. An exception of another type is not caught below and
        // fails the test as well.
        ADD_FAILURE() << "the pile loaded";
    } catch (const platform::DataError& e) {
        const std::string message = e.what();
        // The message has to lead a designer to the spot, so the file, the object's path, the
        // field and the offending product are each looked for.
        for (const char* part : {"scenes/Pile.json", "object 'Depot/Pile'", "BoxStackView._size", "4 × 1073741824"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " missing from: " << message;
    }
    level.Frames(1);
    EXPECT_EQ(level.world.FindObject("Depot"), nullptr) << "nothing of the broken file stays";
}

TEST_F(ViewFixture, ALayoutSetInCodeBeyondTheIntRangeStillLaysOut) {
    auto* view = MakeView<BoxStackView>("Shelf");
    view->SetLayout({4, 1, 1073741824}, {1, 1, 1});
    for (int i = 0; i < 6; ++i) view->Add(MakeItem(), {});
    // Index 5 in rows of 4 is column 5 % 4 = 1 of row 5 / 4 = 1. The same sizes that a scene file
    // may not contain are accepted from code, so the slot arithmetic has to cope with the
    // oversized layer itself.
    ExpectNear(view->SlotPosition(5), {1, 0, 1});
}
