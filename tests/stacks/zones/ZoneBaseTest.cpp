// The rhythm every interaction zone shares: one visitor served at a time, a
// countdown, one pass over the visitor's stacks, a wait of at least a frame
// until an action is possible again. Visitors walk in and out of the volume.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ItemFlowScene.h"
#include "stacks/StackInteractableZone.h"
#include "units/Ally.h"

using namespace itemflow_testing;
using Velmor::IdleGame::StackInteractableZone;
using Velmor::IdleGame::StackPresenter;

namespace {

/// A zone whose action is possible while `possible` is set; it records the
/// stacks it acted on and the game time of each pass.
class RecordingZone : public StackInteractableZone {
public:
    // Public so that a test can change the answer in the middle of a visit.
    bool possible = true;
    bool fail = false;
    std::vector<StackPresenter*> acted;
    std::vector<double> passTimes;

    bool CanInteract(StackPresenter*) override { return possible; }
    void InteractAction(StackPresenter* stack) override {
        // All stacks served in one pass see the same game time, so a new entry is made only when
        // the time has changed. The exact comparison works because the same clock value is read
        // again, not recomputed.
        if (passTimes.empty() || passTimes.back() != GetTime().time) passTimes.push_back(GetTime().time);
        acted.push_back(stack);
        // Thrown after recording, so a failed action still counts in Actions().
        if (fail) throw std::runtime_error("action failed");
    }
    int Actions() const { return static_cast<int>(acted.size()); }
};

// Counts the three timer events separately, because a countdown that is cut short and one that
// runs out must not be confused. The handlers capture `this`, so the log must stay in place while
// the timer can fire.
struct TimerLog {
    int started = 0, stopped = 0, completed = 0;
    void Watch(Velmor::IdleGame::Model::ITimer& t) {
        t.Started.Add(this, [this] { ++started; });
        t.Stopped.Add(this, [this] { ++stopped; });
        t.Completed.Add(this, [this] { ++completed; });
    }
};

// Build covers the usual case of one zone and one player. Tests that need other visitors call
// MakeZone and add carriers themselves before waking the scene.
class ZoneBaseTest : public ::testing::Test {
protected:
    RecordingZone* MakeZone(const std::string& fields) {
        zone = s.Zone<RecordingZone>("Zone", {0, 0, 0}, fields);
        return zone;
    }
    void Build(const std::string& fields = R"({"_interactionTime": 0.5})") {
        MakeZone(fields);
        player = s.Carrier("Player", 10, {kAmmo});
        s.Wake();
        timer.Watch(zone->Timer());
    }

    ItemFlowScene s;
    RecordingZone* zone = nullptr;
    StackPresenter* player = nullptr;
    TimerLog timer;
};

}  // namespace

TEST_F(ZoneBaseTest, VisitorStayingTwoSecondsGetsThreeActionsAtHalfSecondPace) {
    Build();
    s.Enter(player, zone);
    s.Seconds(0.45f);
    EXPECT_EQ(zone->Actions(), 0) << "the first action waits for the countdown";
    // A cycle lasts the countdown plus at least one frame, about 0.517 s, so passes fall near
    // 0.52, 1.03 and 1.55 s and the fourth would come after 2.07 s.
    s.Seconds(1.55f);
    EXPECT_EQ(zone->Actions(), 3);
    ASSERT_EQ(zone->passTimes.size(), 3u);
    // Starts at 1 because each pass is compared with the one before; 1e-4 absorbs the rounding of
    // summed frame times.
    for (std::size_t i = 1; i < zone->passTimes.size(); ++i)
        EXPECT_GE(zone->passTimes[i] - zone->passTimes[i - 1], 0.5 + kFrame - 1e-4) << "pass " << i;
}

TEST_F(ZoneBaseTest, DontStartCoroutineActsOncePerVisit) {
    Build(R"({"_interactionTime": 0.5, "_dontStartCoroutine": true})");
    s.Enter(player, zone);
    // At the normal pace a minute would bring more than a hundred actions, so a count of 1 leaves
    // no doubt.
    s.Seconds(60);
    EXPECT_EQ(zone->Actions(), 1);
    EXPECT_EQ(timer.started, 1) << "no countdown after the first action";

    s.Leave(player);
    // These frames let the leave be reported before the player returns; otherwise the two visits
    // would look like one.
    s.Frames(3);
    s.Enter(player, zone);
    s.Seconds(3);
    EXPECT_EQ(zone->Actions(), 2);
}

TEST_F(ZoneBaseTest, OnlyForPlayerIgnoresSoldiersAndStillServesThePlayer) {
    MakeZone(R"({"_interactionTime": 0.5, "_onlyForPlayer": true})");
    auto* soldier = s.Carrier("Soldier", 10, {kAmmo});
    // Apart from its name, the Ally component is all that sets this carrier apart from the player,
    // so the filter must depend on it.
    soldier->GetGameObject()->AddComponent<Ally>();
    player = s.Carrier("Player", 10, {kAmmo});
    s.Wake();
    timer.Watch(zone->Timer());

    s.Enter(soldier, zone);
    s.Seconds(2);
    EXPECT_EQ(zone->Actions(), 0);
    EXPECT_EQ(timer.started, 0);
    EXPECT_FALSE(zone->Serving());

    s.Place(player, {0.5f, 0, 0});  // the soldier stays inside
    // Enough for one countdown of 0.5 s but not for two.
    s.Seconds(0.6f);
    ASSERT_EQ(zone->Actions(), 1);
    EXPECT_EQ(zone->acted[0], player);
    s.Leave(soldier);  // an ignored visitor leaving changes nothing
    s.Seconds(0.6f);
    EXPECT_EQ(zone->Actions(), 2);
}

TEST_F(ZoneBaseTest, SecondVisitorIsTakenUpThroughStayWhenTheServedOneLeaves) {
    MakeZone(R"({"_interactionTime": 0.5})");
    auto* first = s.Carrier("First", 10, {kAmmo});
    auto* second = s.Carrier("Second", 10, {kAmmo});
    s.Wake();

    s.Enter(first, zone);
    s.Frames(3);
    // The second visitor comes in while the first is being served and must neither replace it nor
    // get an action of its own.
    s.Place(second, {0.5f, 0, 0});
    s.Seconds(0.6f);
    ASSERT_EQ(zone->Actions(), 1);
    EXPECT_EQ(zone->acted[0], first);

    s.Leave(first);
    s.Frames(3);  // the leave, then the next physics step's Stay takes up the second
    EXPECT_TRUE(zone->Serving());
    s.Seconds(0.6f);
    ASSERT_EQ(zone->Actions(), 2);
    EXPECT_EQ(zone->acted[1], second);
}

TEST_F(ZoneBaseTest, LeavingDuringTheCountdownStopsTheTimerWithoutAnAction) {
    Build();
    s.Enter(player, zone);
    s.Seconds(0.25f);
    // Guards the test itself: the leave must fall inside a running countdown for the checks below
    // to mean anything.
    ASSERT_GT(zone->Timer().TimeLeft(), 0.0f);
    s.Leave(player);
    s.Frames(3);
    EXPECT_EQ(timer.stopped, 1);
    EXPECT_EQ(zone->Timer().TimeLeft(), 0.0f);
    EXPECT_FALSE(zone->Serving());
    // Longer than a whole countdown, so an action left pending after the leave would show up.
    s.Seconds(1);
    EXPECT_EQ(zone->Actions(), 0);
    EXPECT_EQ(timer.completed, 0);
}

TEST_F(ZoneBaseTest, ImpossibleActionOnEntryStartsNoCountdownUntilItBecomesPossible) {
    Build();
    zone->possible = false;
    s.Enter(player, zone);
    s.Seconds(2);
    // The visitor is taken up although nothing can be done for it; just the countdown is held
    // back.
    EXPECT_TRUE(zone->Serving());
    EXPECT_EQ(timer.started, 0);

    zone->possible = true;
    s.Frames(1);  // the waiting routine notices in this frame's routine phase
    EXPECT_EQ(timer.started, 1);
    EXPECT_EQ(zone->Actions(), 0);
    s.Seconds(0.55f);
    EXPECT_EQ(zone->Actions(), 1);
}

TEST_F(ZoneBaseTest, EachPassActsOnEveryStackOfTheVisitorThatCanInteract) {
    MakeZone(R"({"_interactionTime": 0.5, "_dontStartCoroutine": true})");
    player = s.Carrier("Player", 10, {kAmmo});
    // Added to the same object as the first stack and sharing its view, so one visitor carries two
    // presenters.
    auto* second = s.Add<StackPresenter>(player->GetGameObject(),
                                         R"({"_view": {"ref": "Player"}, "_capacity": 3, "_stackableTypes": {"_value": 2}})");
    s.Wake();
    s.Enter(player, zone);
    s.Seconds(1);
    // The zone makes one pass per visit here, so both entries come from the same pass, in the
    // order the components were added.
    EXPECT_EQ(zone->acted, (std::vector<StackPresenter*>{player, second}));
}

TEST_F(ZoneBaseTest, FailedActionHoldsTheZoneUntilTheVisitorComesBack) {
    Build();
    zone->fail = true;
    s.Enter(player, zone);
    s.Seconds(2);
    EXPECT_EQ(zone->Actions(), 1) << "the error ends the pass and no new countdown starts";

    zone->fail = false;
    s.Leave(player);
    s.Frames(3);
    s.Enter(player, zone);
    s.Seconds(0.6f);
    EXPECT_EQ(zone->Actions(), 2);
}

TEST_F(ZoneBaseTest, VisitorDestroyedInsideFreesTheZoneForTheNextOne) {
    MakeZone(R"({"_interactionTime": 0.5})");
    auto* doomed = s.Carrier("Doomed", 10, {kAmmo});
    auto* next = s.Carrier("Next", 10, {kAmmo});
    s.Wake();
    s.Enter(doomed, zone);
    s.Frames(3);
    s.Place(next, {0.5f, 0, 0});
    s.Frames(3);
    s.world.Destroy(doomed->GetGameObject());
    // The doomed visitor was inside for about 0.1 s, too short for an action, so the one counted
    // below must be the next visitor's. 0.7 s leaves room to notice the loss and run one full
    // countdown, but not two.
    s.Seconds(0.7f);
    ASSERT_EQ(zone->Actions(), 1);
    EXPECT_EQ(zone->acted[0], next);
}
