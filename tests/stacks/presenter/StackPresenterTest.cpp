// The stack presenter: storage and view kept in step, Added only once an item
// has landed, pausing, capacity upgrades; the item presenter's kind and
// material; the fill counter near a stack.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/UpgradableData.h"
#include "platform/base/Errors.h"
#include "platform/present/Material.h"
#include "platform/present/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "stacks/StackCountView.h"
#include "support/ItemFlowScene.h"

using namespace itemflow_testing;
using Velmor::IdleGame::StackPresenter;
using Velmor::IdleGame::Model::StackableObject;

namespace {

// One ammo-only stack with room for five items. Its Added and Removed events are written to log in
// the order they arrive, so a test can compare the whole sequence.
class StackPresenterTest : public ::testing::Test {
protected:
    StackPresenterTest() {
        stack = s.Stack("Stack", {0, 0, 0}, 5, {kAmmo});
        s.Wake();
        stack->Added.Add(this, [this](StackableObject* i) { log.push_back("Added " + Name(i)); });
        stack->Removed.Add(this, [this](StackableObject* i) { log.push_back("Removed " + Name(i)); });
    }
    // Pass only items made by NewItem: operator[] would enter an unknown pointer with number 0,
    // the same as the first real item.
    std::string Name(StackableObject* item) { return std::to_string(ids[item]); }
    StackableObject* NewItem(int layer = kAmmo) {
        StackableObject* item = s.Item(layer, {4, 0, 0});
        // C++17 evaluates the right side of an assignment first, so size() is read before
        // ids[item] inserts the new key. The first item is number 0, the second number 1.
        ids[item] = static_cast<int>(ids.size());
        return item;
    }

    ItemFlowScene s;
    StackPresenter* stack = nullptr;
    std::map<StackableObject*, int> ids;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(StackPresenterTest, CountGrowsAtOnceButAddedWaitsForTheLanding) {
    StackableObject* item = NewItem();
    stack->AddToStack(item);
    EXPECT_EQ(stack->Count(), 1);
    EXPECT_TRUE(log.empty());
    s.Seconds(0.1f);
    EXPECT_TRUE(log.empty()) << "still flying (the view animates for 0.15 s)";
    // Now 0.2 s in all, past the 0.15 s flight.
    s.Seconds(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"Added 0"}));
    EXPECT_EQ(item->View()->Parent(), stack->GetTransform());
}

TEST_F(StackPresenterTest, RemovingAnItemStillInFlightRaisesAddedThenRemovedInsideTheRemove) {
    StackableObject* item = NewItem();
    stack->AddToStack(item);
    // No time has passed since the add, so the item is still flying. The remove has to finish the
    // landing first, otherwise listeners would see a Removed with no Added before it.
    EXPECT_EQ(stack->RemoveAt(stack->Count() - 1), item);
    EXPECT_EQ(log, (std::vector<std::string>{"Added 0", "Removed 0"}));
    // Much longer than the flight, so a landing callback left behind by the remove would have
    // fired by the next check.
    s.Seconds(0.5f);
    EXPECT_EQ(log.size(), 2u) << "no late Added";
    EXPECT_EQ(item->View()->Parent(), nullptr);
}

TEST_F(StackPresenterTest, PausedStackRefusesZonesButDirectCallsStillWork) {
    StackableObject* held = NewItem();
    stack->AddToStack(held);
    stack->Pause();
    EXPECT_FALSE(stack->CanAddToStack(kAmmo));
    // Removal can be asked about by item or by layer, and a pause has to turn down both forms.
    EXPECT_FALSE(stack->CanRemoveFromStack(held));
    EXPECT_FALSE(stack->CanRemoveFromStack(kAmmo));
    EXPECT_TRUE(stack->CheckSameLayers(kAmmo)) << "the mask alone answers";
    EXPECT_FALSE(stack->CheckSameLayers(kMoney));
    // A pause also blocks a direct add, by throwing. The direct call that still works is RemoveAt
    // below, which hands back the item stored before the pause.
    EXPECT_THROW(stack->AddToStack(NewItem()), platform::InvalidOperationError);
    EXPECT_EQ(stack->Count(), 1);
    EXPECT_EQ(stack->RemoveAt(0), held);

    stack->Continue();
    EXPECT_TRUE(stack->CanAddToStack(kAmmo));
}

TEST_F(StackPresenterTest, RefusedCallsLeaveStackViewAndEventsUntouched) {
    StackableObject* stranger = NewItem();
    stack->AddToStack(NewItem());
    // Lets the item land, so that its Added is in the log before the log is cleared. Otherwise it
    // could turn up later and look like an effect of the refused calls.
    s.Seconds(0.3f);
    log.clear();
    EXPECT_THROW(stack->AddToStack(NewItem(kMoney)), platform::InvalidOperationError);
    try {
        stack->RemoveFromStack(stranger);
        ADD_FAILURE() << "no error";
    } catch (const platform::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "stackable not in stack");
    }
    try {
        // One item is stored, so 1 is the first index past the end.
        stack->RemoveAt(1);
        ADD_FAILURE() << "no error";
    } catch (const platform::ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }
    // The one item from the start is still there: none of the three failed calls added or took
    // anything.
    EXPECT_EQ(stack->Count(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stranger->View()->Parent(), nullptr);
}

TEST_F(StackPresenterTest, FullStackRefusesTheNextItem) {
    // Items count as soon as they are stored, so five adds fill the stack without any time
    // passing, while the items are still in flight.
    for (int i = 0; i < 5; ++i) stack->AddToStack(NewItem());
    EXPECT_FALSE(stack->CanAddToStack(kAmmo));
    EXPECT_THROW(stack->AddToStack(NewItem()), platform::InvalidOperationError);
    EXPECT_EQ(stack->Count(), 5);
}

TEST_F(StackPresenterTest, CapacityUpgradeTruncatesTowardZeroAndKeepsItemsAboveIt) {
    for (int i = 0; i < 3; ++i) stack->AddToStack(NewItem());
    // 7.99 becomes 7 and not 8, since the fraction is cut off rather than rounded.
    stack->SetCapacity(UpgradableData(7.99f, 1, {0}, 0, 0));
    EXPECT_EQ(stack->Capacity(), 7);
    // Going from 7 to 2 with three items stored leaves the stack over its capacity. It must then
    // refuse new items but keep the old ones, so Count() may be larger than Capacity().
    stack->SetCapacity(UpgradableData(2.5f, 1, {0}, 0, 0));
    EXPECT_EQ(stack->Capacity(), 2);
    EXPECT_EQ(stack->Count(), 3) << "nothing is dropped";
    EXPECT_FALSE(stack->CanAddToStack(kAmmo));
}

TEST_F(StackPresenterTest, ChangingAnItemsKindUpdatesItsPresenterAndMaterialAtOnce) {
    StackableObject* item = NewItem();
    const platform::Material green({0, 1, 0, 1});
    item->ChangeLayer(kMoney, &green);
    auto* go = item->View()->GetGameObject();
    EXPECT_EQ(go->GetComponent<Velmor::IdleGame::StackableObjectPresenter>()->Layer(), kMoney);
    // Compares addresses: the renderer must refer to this very material, not to one of equal
    // colour.
    EXPECT_EQ(go->GetComponent<platform::MeshRenderer>()->GetMaterial(), &green);
}

TEST(StackPresenterData, NegativeCapacityGivesAnEmptyStackThatAcceptsNothing) {
    ItemFlowScene s;
    auto* go = s.Object("Broken");
    auto* stack = s.Add<StackPresenter>(go, R"({"_capacity": -3, "_stackableTypes": {"_value": 4}})");
    s.Wake();
    // The capacity is reported as 0 rather than -3, so code comparing it with Count() never sees a
    // negative limit.
    EXPECT_EQ(stack->Capacity(), 0);
    EXPECT_FALSE(stack->CanAddToStack(kAmmo));
}

TEST(StackPresenterData, StackOfANeverActiveObjectAnswersWithAnErrorNotACrash) {
    ItemFlowScene s;
    auto* go = s.Object("Hidden");
    // Switched off before Wake, so the component is never woken and has to answer queries without
    // having been set up.
    go->SetActive(false);
    auto* stack = s.Add<StackPresenter>(go, R"({"_capacity": 3, "_stackableTypes": {"_value": 4}})");
    s.Wake();
    EXPECT_THROW(stack->CanAddToStack(kAmmo), platform::InvalidOperationError);
    EXPECT_THROW(static_cast<void>(stack->Count()), platform::InvalidOperationError);
}

// --- the fill counter ----------------------------------------------------------

class StackCountViewTest : public ::testing::Test {
protected:
    // Builds a stack, a trigger volume and a counter that points at both. The refs in the JSON are
    // object names, so they must match the names given to the scene here. Counter appears twice
    // because one object carries both the canvas group and the text.
    StackCountViewTest() {
        stack = s.Stack("Stack", {0, 0, 0}, 5, {kAmmo});
        auto* volume = s.Object("Volume");
        volume->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
        volume->AddComponent<Velmor::IdleGame::StackPresenterTrigger>();
        auto* counter = s.Object("Counter");
        group = counter->AddComponent<platform::CanvasGroup>();
        text = counter->AddComponent<platform::Text>();
        s.Add<Velmor::IdleGame::StackCountView>(
            counter,
            R"({"_stackPresenter": {"ref": "Stack"}, "_trigger": {"ref": "Volume"}, "_canvasGroup": {"ref": "Counter"}, "_text": {"ref": "Counter"}})");
        carrier = s.Carrier("Carrier", 10, {kAmmo});
        s.Wake();
        s.Frames(1);  // Start
    }

    ItemFlowScene s;
    StackPresenter* stack = nullptr;
    StackPresenter* carrier = nullptr;
    platform::CanvasGroup* group = nullptr;
    platform::Text* text = nullptr;
};

TEST_F(StackCountViewTest, EmptyStackReadsZeroOfFiveAndShowsOnlyWhileACarrierIsNear) {
    EXPECT_EQ(text->GetText(), "0/5");
    EXPECT_EQ(group->Alpha(), 0.0f);
    s.Seconds(2);
    EXPECT_EQ(group->Alpha(), 0.0f);

    s.Place(carrier, {0, 0, 0});
    s.Seconds(0.5f);
    EXPECT_GT(group->Alpha(), 0.0f);
    EXPECT_LT(group->Alpha(), 1.0f) << "fades in over a second";
    // Together with the 0.5 s above this makes 1.2 s, past the end of the one-second fade.
    s.Seconds(0.7f);
    EXPECT_EQ(group->Alpha(), 1.0f);

    s.Leave(carrier);
    s.Seconds(1.2f);
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(StackCountViewTest, TextFollowsAddsAndRemovesAndShowsANewCapacityOnlyAfterTheNext) {
    s.Fill(stack, {kAmmo, kAmmo, kAmmo});
    EXPECT_EQ(text->GetText(), "3/5");
    stack->SetCapacity(UpgradableData(10.0f, 1, {0}, 0, 0));
    // Changing the capacity does not refresh the text. The remove below does, and it picks up both
    // numbers at once: 2 items of 10.
    EXPECT_EQ(text->GetText(), "3/5");
    stack->RemoveAt(0);
    EXPECT_EQ(text->GetText(), "2/10");
}
