// The reload line on a baked navmesh: soldiers take the reload spot and the
// waiting spots in order of arrival and walk there exactly; a reload sends
// the soldier at the spot back to the friendly line and moves everybody up;
// a soldier finding no spot is refused before anything changes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/base/Errors.h"
#include "platform/data/Template.h"
#include "platform/nav/NavMeshSurface.h"
#include "weapons/ReloadAmmoView.h"
#include "weapons/ReloadQueue.h"
#include "weapons/support/WeaponsScene.h"

using namespace weapons_testing;
using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::CharacterPosition;
using Velmor::IdleGame::FriendlyBot;
using Velmor::IdleGame::StackPresenter;

namespace {

const glm::vec3 kReloadSpot{0, 0, 0};
const std::vector<glm::vec3> kWaitingSpots{{0, 0, -2}, {0, 0, -4}};
const std::vector<glm::vec3> kLine{{-4, 0, 10}, {0, 0, 10}, {4, 0, 10}};

struct Soldier {
    FriendlyBot* bot;
    StackPresenter* stack;
    ReloadAmmoView* view;
    int reloaded = 0;
    glm::vec3 Position() const { return bot->GetTransform()->Position(); }
};

// A reload queue with its spot and two waiting spots, a friendly line of three
// positions and four friendly soldiers far behind, on one flat navmesh.
class ReloadQueueTest : public testing::Test {
protected:
    ReloadQueueTest() {
        s.Object("Ground")->AddComponent<platform::NavMeshSurface>()->size = {40, 0, 40};
        s.Add<CharacterPosition>(s.Object("ReloadSpot", kReloadSpot));
        std::string waiting = "[";
        for (std::size_t i = 0; i < kWaitingSpots.size(); ++i) {
            s.Object("Waiting" + std::to_string(i), kWaitingSpots[i]);
            waiting += std::string(i ? ", " : "") + R"({"ref": "Waiting)" + std::to_string(i) + R"("})";
        }
        std::string line = "[";
        for (std::size_t i = 0; i < kLine.size(); ++i) {
            s.Add<CharacterPosition>(s.Object("Line" + std::to_string(i), kLine[i]));
            line += std::string(i ? ", " : "") + R"({"ref": "Line)" + std::to_string(i) + R"("})";
        }
        placement = s.Add<BotPlacement>(s.Object("FriendlyLine"), R"({"_positions": )" + line + "]}");
        s.Add<CharacterPosition>(s.Object("Forward0", {0, 0, 14}));
        forward = s.Add<BotPlacement>(s.Object("ForwardLine"), R"({"_positions": [{"ref": "Forward0"}]})");
        queue = s.Add<ReloadQueue>(s.Object("ReloadQueue"), R"({"_reloadPosition": {"ref": "ReloadSpot"},
            "_queuePositions": )" + waiting + R"(], "_botPlacement": {"ref": "FriendlyLine"}})");
        for (const char* name : {"A", "B", "C", "D"}) soldiers.push_back(MakeSoldier(name));
        s.Wake();
        s.nav.Bake();
        for (Soldier& soldier : soldiers) soldier.bot->Reloaded.Add(&soldier, [&soldier] { ++soldier.reloaded; });
    }

    Soldier MakeSoldier(const std::string& name) {
        const float x = -6.0f + 3.0f * static_cast<float>(soldiers.size());
        platform::GameObject* go = s.Object(name, {x, 0, -15});
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.4f);  // visits the reload spot's zone
        auto* agent = go->AddComponent<platform::NavMeshAgent>();
        agent->speed = 8.0f;
        agent->acceleration = 100.0f;
        go->AddComponent<BotMovement>();
        s.Add<Health>(go, R"({"_health": 10, "_characterType": 1})");
        s.Add<Ammunition>(go, R"({"_bulletCount": 5})");
        s.Add<Velmor::IdleGame::BoxStackView>(go);
        auto* stack = s.Add<StackPresenter>(go, R"({"_view": {"ref": ")" + name + R"("}, "_capacity": 3,
                                                    "_stackableTypes": {"_value": 4}})");
        s.Object("Indicator", {x, 2.2f, -15}, go);
        auto* view = s.Add<ReloadAmmoView>(go, R"({"_reloadAmmoCanvas": {"ref": ")" + name + R"(/Indicator"}})");
        auto* bot = go->AddComponent<FriendlyBot>();
        return Soldier{bot, stack, view};
    }

    bool AllStill() {
        for (Soldier& soldier : soldiers)
            if (soldier.bot->Movement()->IsMoving()) return false;
        return true;
    }
    /// Walks everybody to where they were sent; true when all arrived.
    bool Arrive() { return s.StepUntil([this] { return AllStill(); }, 10.0f); }

    /// Exactly on `spot`, and that spot lies on the navmesh.
    void ExpectOn(const Soldier& soldier, const glm::vec3& spot, const char* what) {
        EXPECT_EQ(soldier.Position(), spot) << soldier.bot->GetGameObject()->Name() << " at " << what;
        glm::vec3 onMesh;
        EXPECT_TRUE(s.nav.SamplePosition(spot, 0.01f, onMesh)) << what << " is on the navmesh";
    }

    Soldier& A() { return soldiers[0]; }
    Soldier& B() { return soldiers[1]; }
    Soldier& C() { return soldiers[2]; }
    Soldier& D() { return soldiers[3]; }
    CharacterPosition* Spot() { return queue->ReloadPosition(); }

    WeaponsScene s;
    BotPlacement* placement = nullptr;
    BotPlacement* forward = nullptr;  // the line after the next advance
    ReloadQueue* queue = nullptr;
    std::vector<Soldier> soldiers;
};

TEST_F(ReloadQueueTest, ArrivalsTakeTheReloadSpotThenTheWaitingSpotsInOrder) {
    queue->AddBotToQueue(A().bot);
    EXPECT_EQ(queue->WaitingCount(), 0) << "the first goes straight to the free reload spot";
    queue->AddBotToQueue(B().bot);
    queue->AddBotToQueue(C().bot);
    EXPECT_EQ(queue->WaitingCount(), 2);
    EXPECT_EQ(queue->Head(), A().bot);
    EXPECT_EQ(A().bot->TargetPosition(), Spot());
    EXPECT_TRUE(Spot()->Employed());
    EXPECT_EQ(Spot()->BotsOnPosition(), 1);
    EXPECT_TRUE(A().view->IsShown()) << "the soldier at the spot shows its reload indicator";
    EXPECT_FALSE(B().view->IsShown());
    ASSERT_TRUE(Arrive());
    ExpectOn(A(), kReloadSpot, "the reload spot");
    ExpectOn(B(), kWaitingSpots[0], "waiting spot 0");
    ExpectOn(C(), kWaitingSpots[1], "waiting spot 1");
}

TEST_F(ReloadQueueTest, AReloadSendsTheHeadBackToTheLineAndMovesEverybodyUp) {
    for (Soldier* soldier : {&A(), &B(), &C()}) queue->AddBotToQueue(soldier->bot);
    ASSERT_TRUE(Arrive());

    A().stack->CollectItem();  // the absorption zone handed A a box
    EXPECT_EQ(A().reloaded, 1);
    EXPECT_FALSE(A().view->IsShown());
    CharacterPosition* linePosition = A().bot->TargetPosition();
    ASSERT_NE(linePosition, nullptr);
    EXPECT_NE(linePosition, Spot());
    bool inLine = false;
    for (const auto& p : placement->Positions()) inLine = inLine || p.Get() == linePosition;
    EXPECT_TRUE(inLine) << "A was given a position of the friendly line";
    EXPECT_TRUE(linePosition->Employed());
    EXPECT_EQ(queue->Head(), B().bot);
    EXPECT_EQ(B().bot->TargetPosition(), Spot()) << "B took the spot A gave up";
    EXPECT_EQ(Spot()->BotsOnPosition(), 1);
    EXPECT_TRUE(B().view->IsShown());
    EXPECT_EQ(queue->WaitingCount(), 1);
    EXPECT_EQ(B().reloaded + C().reloaded, 0);

    // The line's own walk is the soldier's state machine's business: here A
    // is sent there by hand.
    A().bot->Movement()->Move(linePosition->GetTransform()->Position());
    ASSERT_TRUE(Arrive());
    ExpectOn(A(), linePosition->GetTransform()->Position(), "its line position");
    ExpectOn(B(), kReloadSpot, "the reload spot");
    ExpectOn(C(), kWaitingSpots[0], "waiting spot 0");

    // Only the soldier at the spot reloads: C's box is no business of the queue.
    C().stack->CollectItem();
    EXPECT_EQ(C().reloaded, 0);
    EXPECT_EQ(queue->Head(), B().bot);
    B().stack->CollectItem();
    EXPECT_EQ(B().reloaded, 1);
    EXPECT_EQ(queue->Head(), C().bot);
    EXPECT_EQ(queue->WaitingCount(), 0);
    C().stack->CollectItem();
    EXPECT_EQ(C().reloaded, 1);
    EXPECT_EQ(queue->Count(), 0);
    EXPECT_FALSE(Spot()->Employed()) << "an empty queue leaves the spot free";
    A().stack->CollectItem();
    EXPECT_EQ(A().reloaded, 1) << "a soldier that left the queue is not reloaded again";
}

TEST_F(ReloadQueueTest, ASoldierFindingNoFreeSpotIsRefusedBeforeAnythingChanges) {
    for (Soldier* soldier : {&A(), &B(), &C()}) queue->AddBotToQueue(soldier->bot);
    ASSERT_FALSE(queue->HasFreeSpot());
    EXPECT_THROW(queue->AddBotToQueue(D().bot), platform::IndexOutOfRangeError);
    EXPECT_EQ(queue->Count(), 3) << "D was not enqueued";
    EXPECT_EQ(queue->WaitingCount(), 2);
    EXPECT_EQ(D().bot->TargetPosition(), nullptr);
    EXPECT_FALSE(D().bot->Movement()->IsMoving()) << "D was sent nowhere";
    EXPECT_FALSE(D().view->IsShown());
    EXPECT_EQ(Spot()->BotsOnPosition(), 1);

    // The queue still works, and D fits once a spot is free.
    A().stack->CollectItem();
    EXPECT_TRUE(queue->HasFreeSpot());
    queue->AddBotToQueue(D().bot);
    ASSERT_TRUE(Arrive());
    ExpectOn(D(), kWaitingSpots[1], "waiting spot 1");
    D().stack->CollectItem();
    EXPECT_EQ(D().reloaded, 0) << "D is not at the spot";
}

TEST_F(ReloadQueueTest, SquadPlacementsSendLaterReloadsToTheNewLineAndTellTheSquad) {
    int offensives = 0;
    queue->SquadOffensiving.Add(&offensives, [&] { ++offensives; });
    queue->AddBotToQueue(A().bot);
    queue->SetSquadPlacements(forward);
    EXPECT_EQ(offensives, 1);
    A().stack->CollectItem();
    EXPECT_EQ(A().bot->TargetPosition(), forward->Positions()[0].Get());
}

TEST_F(ReloadQueueTest, DisablingTheQueueStopsItListening) {
    queue->AddBotToQueue(A().bot);
    queue->SetEnabled(false);
    A().stack->CollectItem();
    EXPECT_EQ(A().reloaded, 0);
    EXPECT_EQ(queue->Head(), A().bot);
}

}  // namespace

// The reload place as the levels use it: boxes the player left on its table
// are handed one by one to the soldier at the reload spot by its zone.
TEST_F(ReloadQueueTest, TheReloadPlaceTemplateHandsItsBoxesToTheSoldiersAtTheSpot) {
    const platform::Template& tpl = s.Assets().LoadTemplate("templates/weapons/ReloadPlace.json");
    platform::GameObject* go = platform::Instantiate(s.world, tpl, nullptr, {8, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* place = go->GetComponent<ReloadQueue>();
    place->SetSquadPlacements(placement);
    auto* intake = platform::FindBelow(go, "Intake")->GetComponent<StackPresenter>();
    s.Fill(intake, {itemflow_testing::kAmmo, itemflow_testing::kAmmo});

    place->AddBotToQueue(A().bot);
    place->AddBotToQueue(B().bot);
    ASSERT_TRUE(s.StepUntil([&] { return A().reloaded == 1; }, 10.0f)) << "A was never handed a box";
    EXPECT_EQ(intake->Count(), 1);
    EXPECT_EQ(B().reloaded, 0);
    // A stays put (its walk back is its state machine's); B walks in and gets the last box.
    A().bot->Movement()->Move(A().bot->TargetBotPosition()->Position());
    ASSERT_TRUE(s.StepUntil([&] { return B().reloaded == 1; }, 10.0f)) << "B was never handed a box";
    EXPECT_EQ(intake->Count(), 0);
    EXPECT_EQ(place->Count(), 0);
    EXPECT_EQ(A().reloaded, 1);
}
