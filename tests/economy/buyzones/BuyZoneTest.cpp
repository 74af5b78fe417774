// Buy zones on a small level: the player's wallet collider is moved into and
// out of the zone's trigger and the physics layer reports it; payment, saving,
// restoring at load and what the zone unlocks are read back from the scene.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestLevel.h"
#include "economy/BuyZonePresenter.h"
#include "economy/BuyZoneView.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "economy/Unlockables.h"
#include "platform/base/Errors.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

using testlevel::TestFolders;
using testlevel::TestLevel;
using Velmor::IdleGame::BuyZonePresenter;
using Velmor::IdleGame::SoftCurrencyHolder;

namespace {

// Builds a scene as JSON text, loads it into a TestLevel, steps frames and reads back what the
// zone did. Moving the player only places its collider; payment starts once a physics step reports
// the contact and the activation delay has run out. A payment lowers the price in the zone's model
// and the wallet's money in the same frame, and reaching zero raises Unlocked. A saved price is
// applied in the first frame after a load, so anything read earlier still shows the full price.
// Progress outlives a level, which lets a test close one and open another on the same store.
constexpr glm::vec3 kInside{0, 0, 0};
constexpr glm::vec3 kOutside{20, 0, 0};
constexpr const char* kGuid = "zone-a";

// The search resumes after the inserted value, so a value may contain its own key: the delay cases
// replace "_totalCost" with text that ends in "_totalCost" without looping forever. Keys are
// applied in sorted order, so a value inserted for an earlier key is still scanned for the later
// ones.
std::string Replace(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

/// What the zone guards. Each kind leaves an object whose active flag says
/// whether it was unlocked: "Barracks" (hidden object) or "Map Part".
enum class Guarded { Hidden, MapZone, Reference };

// The map zone's root stays active and only its child starts hidden, so tests must look at "Map
// Part" there. The reference kind has nothing hidden in the scene; its object appears as a copy of
// the Tank template that Open writes.
std::string GuardedObject(Guarded kind) {
    switch (kind) {
        case Guarded::Hidden:
            return R"({"name": "Barracks", "active": false, "components": [{"type": "UnlockableHidedObject"}]})";
        case Guarded::MapZone:
            return R"({"name": "Barracks", "components": [{"type": "UnlockableMapZone",
                       "fields": {"_camera": {"ref": "Show Camera"}, "_mapRoot": {"ref": "Barracks/Map Part"}}}],
                       "children": [{"name": "Map Part", "active": false}]})";
        case Guarded::Reference:
            return R"({"name": "Barracks", "components": [{"type": "UnlockableReference",
                       "fields": {"_template": {"asset": "templates/Tank.json"}}}]})";
    }
    return {};
}

/// A level with a camera, a camera show, the player (wallet and gameplay
/// pause), one zone with its price text and the object it guards.
std::string ZoneScene(const std::string& presenter, int totalCost, Guarded guarded,
                      const std::string& extraObjects = "") {
    // The zone has no transform and sits at the origin with a box of 2 units a side, so it reaches
    // 1 unit each way. The player starts at x = 20, well clear of it even with its radius of 0.25.
    // The extra objects bring their own leading comma, which keeps the array valid JSON when there
    // are none.
    return Replace(R"({"objects": [
        {"name": "Main Camera", "transform": {"position": [0, 10, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Show Camera", "components": [{"type": "VirtualCamera"},
                                               {"type": "ShowCamera", "fields": {"_delay": 2}}]},
        {"name": "Player", "transform": {"position": [20, 0, 0]}, "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}},
            {"type": "SoftCurrencyHolder"},
            {"type": "GameplayPause", "fields": {"_camera": {"ref": "Show Camera"}}}]},
        {"name": "Zone", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
            {"type": "SoftCurrencyHolderTrigger"},
            {"type": "$PRESENTER", "fields": {"_guid": "zone-a", "_totalCost": $TOTAL,
                "_trigger": {"ref": "Zone"}, "_view": {"ref": "Zone/View"}, "_unlockable": {"ref": "Barracks"}$EXTRA}}],
         "children": [{"name": "View", "components": [{"type": "Text"},
                          {"type": "BuyZoneView", "fields": {"_currentCost": {"ref": "Zone/View"}}}]}]},
        $GUARDED$OBJECTS
    ]})",
                   {{"$PRESENTER", presenter},
                    {"$TOTAL", std::to_string(totalCost)},
                    {"$EXTRA", presenter == "FreeBuyZonePresenter" ? R"(, "_unlockButton": {"ref": "Canvas/Unlock"})" : ""},
                    {"$GUARDED", GuardedObject(guarded)},
                    {"$OBJECTS", extraObjects.empty() ? "" : ",\n" + extraObjects}});
}

// Tests compare this text with the stored string character by character, so key order and the lack
// of spaces must match what the zone writes.
std::string SavedCost(int cost) { return R"({"_dynamicCost":{"_currentCost":)" + std::to_string(cost) + "}}"; }

class BuyZoneTest : public testing::Test {
protected:
    // Declared before the level so that it is destroyed after it: the level is gone before the
    // folders it was built on.
    TestFolders dirs{"buyzones"};
    std::unique_ptr<TestLevel> level;
    // The listener pushes true for every Unlocked of the zone, so only the number of entries
    // carries information.
    std::vector<bool> unlocks;  // onLoad flag of each Unlocked, seen through the unlockable

    /// Builds the level on the (possibly already used) store; `before` runs on
    /// the store first, as an earlier run of the game would have left it.
    void Open(const std::string& scene, int wallet = -1, int savedCost = -1) {
        // For wallet and savedCost, -1 leaves the store as it is, while 0 is a real value: a saved
        // cost of 0 means the zone was already bought.
        dirs.WriteAsset("scenes/Test.json", scene);
        dirs.WriteAsset("templates/Tank.json", R"({"name": "Tank"})");
        // The old level is destroyed before the new one is constructed, so two levels never share
        // the folders at the same time.
        level.reset();
        level = std::make_unique<TestLevel>(dirs);
        // Both values must be in the store before Load, since they stand for progress from an
        // earlier run.
        if (wallet >= 0) Store().SetString("SoftCurrency", R"({"_value":)" + std::to_string(wallet) + "}");
        if (savedCost >= 0) Store().SetString(kGuid, SavedCost(savedCost));
        level->Load("scenes/Test.json");
        // Added after Load but before the first frame, which is early enough to count the unlock
        // of a zone that was paid in an earlier run. The entries are not cleared here, so a second
        // Open adds to the old count.
        Zone()->Unlocked.Add(this, [this](BuyZonePresenter*) { unlocks.push_back(true); });
    }
    /// A restart of the game: the same store, a fresh world and scene.
    void Restart(const std::string& scene) {
        // The level goes first, so whatever its teardown might still report is cleared along with
        // the rest. Open then runs without a wallet or price and keeps what the store holds.
        level.reset();
        unlocks.clear();
        Open(scene);
    }

    // The store is reached through the current level, so a reference to it must not be kept across
    // Open or Restart.
    platform::ISettingsStore& Store() { return level->store->Store(); }
    BuyZonePresenter* Zone() { return level->Get<BuyZonePresenter>("Zone"); }
    SoftCurrencyHolder* Wallet() { return level->Get<SoftCurrencyHolder>("Player"); }
    // Needs a zone with a model; one priced at 0 has none, and this would dereference null.
    int Cost() { return Zone()->Model()->CurrentCost(); }
    bool Active(const std::string& name) { return level->Find(name)->ActiveSelf(); }
    bool TriggerOn() { return level->Get<platform::BoxCollider>("Zone")->Enabled(); }
    std::string CostText() { return level->Get<platform::Text>("View")->GetText(); }
    // Reads INT_MAX while the show camera has taken over and INT_MIN while it has not.
    std::int32_t ShowPriority() { return level->Get<platform::VirtualCamera>("Show Camera")->Priority; }

    // Only moves the player. The zone learns of it in a later physics step, so a test has to run
    // frames before it checks anything.
    void Enter() { level->Place("Player", kInside); }
    void Leave() { level->Place("Player", kOutside); }
    /// Steps until the remaining price drops below `below`; false after `limit` frames.
    bool FramesUntilCostBelow(int below, int limit = 200) {
        // The frame runs before the check, so at least one frame passes even if the price is
        // already low enough. Stopping at the first frame below the limit lets tests check the
        // exact amount of a single payment.
        for (int i = 0; i < limit; ++i) {
            level->Frames(1);
            if (Cost() < below) return true;
        }
        return false;
    }
};

// ---- payment pace ------------------------------------------------------------

struct PaceCase {
    const char* name;
    int totalCost;
    float frameTime;  // seconds
    // Price × 1.5 × frame time, cut to a whole number and at least 1. For 100 at 60 fps that is
    // 2.5, so 2; for 20 it is 0.5, raised to 1.
    int perFrame;     // money paid in each paying frame
    // The price divided by the payment: 100 at 2 a frame takes 50 frames, and 7 at 1 a frame takes
    // 7.
    int frames;       // paying frames until unlocked
};
// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class BuyZonePace : public BuyZoneTest, public testing::WithParamInterface<PaceCase> {};

TEST_P(BuyZonePace, PaysOneAndAHalfTimesThePricePerSecondInWholeUnitsAtLeastOnePerFrame) {
    const PaceCase c = GetParam();
    // A wallet of 10000 is far above every price in the cases, so the pace is never limited by the
    // money at hand.
    Open(ZoneScene("NormalBuyZonePresenter", c.totalCost, Guarded::Hidden), 10000);
    Enter();
    std::vector<int> paid;
    int last = c.totalCost;
    for (int i = 0; i < 400 && Cost() > 0; ++i) {
        // Steps the world directly because the cases need their own frame time.
        level->world.Step(c.frameTime);
        // Frames without a payment are left out, so the activation delay does not show up in the
        // list.
        if (Cost() != last) paid.push_back(last - Cost());
        last = Cost();
    }
    // One comparison covers both the number of paying frames and the amount of each, so a single
    // uneven payment fails it.
    EXPECT_EQ(paid, std::vector<int>(static_cast<std::size_t>(c.frames), c.perFrame));
    EXPECT_EQ(Wallet()->Value(), 10000 - c.totalCost);
    EXPECT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(Active("Barracks"));
}

INSTANTIATE_TEST_SUITE_P(Zones, BuyZonePace,
                         testing::Values(PaceCase{"Hundred60fps", 100, 1.0f / 60.0f, 2, 50},
                                         PaceCase{"Twenty60fps", 20, 1.0f / 60.0f, 1, 20},
                                         PaceCase{"Hundred30fps", 100, 1.0f / 30.0f, 5, 20},
                                         PaceCase{"Seven60fps", 7, 1.0f / 60.0f, 1, 7}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DelayCase {
    const char* name;
    float delay;       // seconds, the zone's _activateDelay
    // For a delay of 1 s, 0.02 s is counted at entry and the remaining 0.98 s takes 58.8 ticks, so
    // the 59th ends the delay and frame 60 pays. For 0.5 s it is 28.8 ticks, so frame 30. A delay
    // of 0.02 s is used up at entry and pays in frame 1; no delay pays in the entry frame itself.
    int paymentFrame;  // frames after the one whose physics step saw the entry
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class BuyZoneDelay : public BuyZoneTest, public testing::WithParamInterface<DelayCase> {};

// The first tick comes at once with the physics step's 0.02 s (the entry is
// seen there), then one tick of 1/60 s per frame; the first payment comes in
// the frame after the tick that ended the delay.
TEST_P(BuyZoneDelay, FirstPaymentComesInTheFrameAfterTheTickThatEndsTheDelay) {
    const DelayCase c = GetParam();
    std::string scene = ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden);
    // Puts the delay field in front of the price field, the one place in the scene text where that
    // key occurs.
    scene = Replace(scene, {{"\"_totalCost\"", "\"_activateDelay\": " + std::to_string(c.delay) + ", \"_totalCost\""}});
    Open(scene, 1000);
    std::uint64_t entered = 0;
    // The entry frame is taken from the trigger's own event, because the number of frames between
    // moving the player and the physics step that notices it is not fixed.
    level->Get<Velmor::IdleGame::SoftCurrencyHolderTrigger>("Zone")->Enter.Add(
        this, [&](SoftCurrencyHolder*) { entered = level->world.GetTime().frameCount; });
    Enter();
    std::uint64_t paid = 0;
    for (int i = 0; i < 120 && !paid; ++i) {
        level->Frames(1);
        if (Cost() < 100) paid = level->world.GetTime().frameCount;
    }
    // Zero stands for "did not happen", so both values are checked before the unsigned
    // subtraction, which would wrap around to a huge number.
    ASSERT_NE(entered, 0u);
    ASSERT_NE(paid, 0u);
    EXPECT_EQ(paid - entered, static_cast<std::uint64_t>(c.paymentFrame));
}

INSTANTIATE_TEST_SUITE_P(Delays, BuyZoneDelay,
                         testing::Values(DelayCase{"OneSecond", 1.0f, 60}, DelayCase{"HalfASecond", 0.5f, 30},
                                         DelayCase{"OnePhysicsStep", 0.02f, 1}, DelayCase{"None", 0.0f, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuyZoneTest, NothingIsPaidBeforeTheDelayAndEnteringAgainRestartsTheWholeDelay) {
    Open(ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden), 500);
    Enter();
    level->Frames(45);  // 0.75 s
    Leave();
    // A few frames for physics to report the exit; moving the player alone saves nothing.
    level->Frames(5);
    EXPECT_EQ(Cost(), 100);
    EXPECT_EQ(Wallet()->Value(), 500);
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(100)) << "leaving saves the zone";

    Enter();
    // The two stays add up to 95 frames, about 1.6 s. A timer that carried on from the first stay
    // would have paid by now.
    level->Frames(50);  // entry seen within 2 frames, so under 0.85 s inside
    EXPECT_EQ(Cost(), 100) << "the delay started again from its full length";
    // Makes 65 frames in this stay, about 1.08 s, which is enough for the delay to end and at
    // least one payment to follow.
    level->Frames(15);
    EXPECT_LT(Cost(), 100);
    EXPECT_EQ(Wallet()->Value(), 500 - (100 - Cost()));
}

TEST_F(BuyZoneTest, WalletOfThreePaysTwoThenOneThenNothingAndResumesWhenMoneyArrives) {
    // The pace follows the total price, not what is left: 100 gives 2 a frame, although 40 on its
    // own would give 1.
    Open(ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden), 3, 40);
    Enter();
    ASSERT_TRUE(FramesUntilCostBelow(40));
    EXPECT_EQ(Cost(), 38);
    EXPECT_EQ(Wallet()->Value(), 1);
    // Only 1 is left in the wallet, so the payment shrinks from 2 to 1 instead of being skipped.
    level->Frames(1);
    EXPECT_EQ(Cost(), 37);
    EXPECT_EQ(Wallet()->Value(), 0);
    level->Frames(20);
    EXPECT_EQ(Cost(), 37) << "an empty wallet pays nothing";

    Wallet()->Add(10);
    // One frame is enough, since the player has not left the zone and the delay does not run
    // again.
    level->Frames(1);
    EXPECT_EQ(Cost(), 35);
    EXPECT_EQ(Wallet()->Value(), 8);
}

TEST_F(BuyZoneTest, PausedWalletPaysNothingAndTheZoneKeepsItsPrice) {
    Open(ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden), 50, 40);
    Enter();
    ASSERT_TRUE(FramesUntilCostBelow(40));
    // Taken after the first payment, so the pause falls in the middle of paying and not within the
    // delay.
    const int cost = Cost();
    const int money = Wallet()->Value();
    Wallet()->Pause();
    level->Frames(30);
    EXPECT_EQ(Cost(), cost) << "a paused wallet drops the spend, so the zone must not take the payment";
    EXPECT_EQ(Wallet()->Value(), money);
    Wallet()->Continue();
    // Payment picks up at the usual 2 in the next frame, so a pause does not restart the delay
    // either.
    level->Frames(1);
    EXPECT_EQ(Cost(), cost - 2);
    EXPECT_EQ(Wallet()->Value(), money - 2);
}

TEST_F(BuyZoneTest, FinalStepPaysOnlyTheRemainderUnlocksWithinTheFrameAndSavesZero) {
    // 200 × 1.5 / 60 = 5 a frame, but only 2 are left.
    Open(ZoneScene("NormalBuyZonePresenter", 200, Guarded::Hidden), 100, 2);
    // Runs the load step, after which the view shows the saved 2 instead of the full 200.
    level->Frames(1);
    EXPECT_EQ(CostText(), "2");
    // What a listener of Unlocked finds: the leave already ran (zone saved,
    // trigger off), the view is hidden, the object unlocked, and the money
    // of this last step is not taken yet.
    std::string seen;
    // Gathers the state into one string while the event is being raised, because the order of the
    // steps can no longer be told once the frame is over.
    Zone()->Unlocked.Add(this, [&](BuyZonePresenter*) {
        seen = Store().GetString(kGuid) + (TriggerOn() ? " trigger on" : " trigger off") +
               (Active("View") ? " view shown" : " view hidden") + (Active("Barracks") ? " unlocked" : " locked") +
               " wallet " + std::to_string(Wallet()->Value());
    });
    Enter();
    ASSERT_TRUE(FramesUntilCostBelow(2));
    EXPECT_EQ(seen, SavedCost(0) + " trigger off view hidden unlocked wallet 100");
    EXPECT_EQ(Cost(), 0);
    EXPECT_EQ(Wallet()->Value(), 98);
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(0));
    EXPECT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(Active("Barracks"));
    EXPECT_FALSE(Active("View"));
    EXPECT_FALSE(TriggerOn());

    // The player is still standing in the zone, so a zone that went on charging would show up in
    // the wallet.
    level->Frames(30);
    EXPECT_EQ(Wallet()->Value(), 98) << "payment ended with the unlock";
    EXPECT_EQ(unlocks.size(), 1u);
}

// ---- saved progress ----------------------------------------------------------

TEST_F(BuyZoneTest, EveryPaymentIsSavedWithTheSpendAndAHalfPaidZoneComesBackAtItsRemainingPrice) {
    const std::string scene = ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden);
    Open(scene, 1000);
    Enter();
    // At 2 a frame the price goes 100, 98 and so on, and the first value below 61 is 60, after 20
    // payments.
    ASSERT_TRUE(FramesUntilCostBelow(61));
    // The zone's price is written in the frame the wallet is, so the store
    // never holds money that is in neither.
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(Cost()));
    EXPECT_EQ(Store().GetString("SoftCurrency"), R"({"_value":)" + std::to_string(1000 - (100 - Cost())) + "}");
    Leave();
    level->Frames(3);
    // Read only after the exit has been processed, because the zone may still take a payment in
    // the frames before physics reports it.
    const int remaining = Cost();
    ASSERT_GT(remaining, 0);
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(remaining));

    Restart(scene);
    EXPECT_EQ(CostText(), "100") << "before the load step the view shows the full price";
    level->Frames(1);
    EXPECT_EQ(Cost(), remaining);
    EXPECT_EQ(CostText(), std::to_string(remaining));
    EXPECT_EQ(Wallet()->Value(), 1000 - (100 - remaining));
    EXPECT_FALSE(Active("Barracks"));
    EXPECT_TRUE(TriggerOn());
    EXPECT_TRUE(unlocks.empty());
}

TEST_F(BuyZoneTest, UnreadableSavedPriceStartsTheZoneAtItsFullPriceAndIsKeptUntilThePlayerPays) {
    const std::string scene = ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden);
    dirs.WriteAsset("scenes/Test.json", scene);
    // Set up by hand because Open can only store a well-formed price. The fixture's Unlocked
    // listener is therefore not attached in this first run.
    level = std::make_unique<TestLevel>(dirs);
    Store().SetString(kGuid, "{not json");
    level->Load("scenes/Test.json");
    level->Frames(1);
    EXPECT_EQ(Cost(), 100);
    EXPECT_FALSE(Active("Barracks"));
    // The text that could not be parsed is copied under a second key, so it survives when a
    // payment overwrites the first one.
    EXPECT_EQ(Store().GetString(kGuid + std::string(".unreadable")), "{not json");

    Restart(scene);  // the first run quit without paying
    level->Frames(1);
    EXPECT_EQ(Store().GetString(kGuid), "{not json") << "a run that paid nothing left the stored price alone";
    Open(scene, 50);
    Enter();
    // Stops at the first payment, which is the moment the stored price is replaced by a readable
    // one.
    ASSERT_TRUE(FramesUntilCostBelow(100));
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(Cost()));
    EXPECT_EQ(Store().GetString(kGuid + std::string(".unreadable")), "{not json");
}

// ---- what unlocking does, in play and at load ------------------------------

struct UnlockCase {
    const char* name;
    Guarded guarded;
    bool atLoad;      // paid in an earlier run (saved 0) or paid now
    bool cameraShow;  // the show camera takes over and the wallet is paused
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class BuyZoneUnlock : public BuyZoneTest, public testing::WithParamInterface<UnlockCase> {
protected:
    bool GuardedUnlocked() {
        switch (GetParam().guarded) {
            case Guarded::Hidden: return Active("Barracks");
            case Guarded::MapZone: return Active("Map Part");
            case Guarded::Reference: {
                // The copy does not exist before the unlock, so a null result counts as locked.
                // Once made, it must also be a direct child of the zone.
                platform::GameObject* tank = level->world.FindObject("Tank");
                return tank && tank->GetTransform()->Parent() == level->Find("Zone")->GetTransform();
            }
        }
        return false;
    }
};

TEST_P(BuyZoneUnlock, UnlocksItsObjectHidesItselfAndShowsTheCameraOnlyForAMapZonePaidInPlay) {
    const UnlockCase c = GetParam();
    // A saved 0 stands for a zone bought in an earlier run; -1 writes no price, so the zone starts
    // at its full 20.
    Open(ZoneScene("NormalBuyZonePresenter", 20, c.guarded), 100, c.atLoad ? 0 : -1);
    std::vector<std::string> copies;
    // Null for the other two kinds, which leaves the list of copies empty and unchecked for them.
    if (auto* ref = level->world.FindObject("Barracks")->GetComponent<Velmor::IdleGame::UnlockableReference>())
        ref->Unlocked.Add(this, [&copies](platform::GameObject* copy, bool onLoad, const std::string& guid) {
            copies.push_back(copy->Name() + (onLoad ? " on load " : " in play ") + guid);
        });
    // Holds for paid zones too, since Load alone does not unlock anything; that happens in the
    // frame that follows.
    ASSERT_FALSE(GuardedUnlocked());

    level->Frames(1);  // the load step
    if (!c.atLoad) {
        EXPECT_FALSE(GuardedUnlocked());
        Enter();
        // Below 1 means fully paid. The price of 20 goes at 1 a frame, so delay and payments
        // together fit well within the 200 frames.
        ASSERT_TRUE(FramesUntilCostBelow(1));
    }
    EXPECT_TRUE(GuardedUnlocked());
    EXPECT_EQ(unlocks.size(), 1u);
    EXPECT_FALSE(Active("View"));
    EXPECT_FALSE(TriggerOn());
    // A map zone restored at load must leave the camera alone, or the show would play again at
    // every start of the game.
    EXPECT_EQ(ShowPriority(), c.cameraShow ? INT_MAX : INT_MIN);
    if (c.guarded == Guarded::Reference) {
        EXPECT_EQ(copies, std::vector<std::string>{std::string("Tank") + (c.atLoad ? " on load " : " in play ") + kGuid});
    }

    if (!c.atLoad) {
        EXPECT_EQ(Wallet()->Value(), 100 - 20) << "the last step's money leaves the wallet even when the unlock's "
                                                  "camera show pauses it";
    }
    const int before = Wallet()->Value();
    // Used as a probe for the pause: a paused wallet ignores Add, so an unchanged value means that
    // the show is holding it.
    Wallet()->Add(5);
    EXPECT_EQ(Wallet()->Value(), c.cameraShow ? before : before + 5) << "the show pauses the wallet";
    if (c.atLoad) {
        Enter();
        // 90 frames are 1.5 s, longer than the activation delay, so a zone that still charged
        // would have begun by then.
        level->Frames(90);
        EXPECT_EQ(Wallet()->Value(), before + 5) << "a paid zone takes no money";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BuyZoneUnlock,
    testing::Values(UnlockCase{"HiddenInPlay", Guarded::Hidden, false, false},
                    UnlockCase{"HiddenAtLoad", Guarded::Hidden, true, false},
                    UnlockCase{"MapZoneInPlay", Guarded::MapZone, false, true},
                    UnlockCase{"MapZoneAtLoad", Guarded::MapZone, true, false},
                    UnlockCase{"ReferenceInPlay", Guarded::Reference, false, false},
                    UnlockCase{"ReferenceAtLoad", Guarded::Reference, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BuyZoneTest, ZoneWithoutAPositivePriceStaysInertWithoutCrashing) {
    Open(ZoneScene("NormalBuyZonePresenter", 0, Guarded::Hidden), 50);
    // Without a model there is no price to read, so the rest of the test looks only at the wallet
    // and the guarded object.
    EXPECT_EQ(Zone()->Model(), nullptr);
    Enter();
    level->Frames(120);
    EXPECT_EQ(Wallet()->Value(), 50);
    EXPECT_FALSE(Active("Barracks"));
}

TEST_F(BuyZoneTest, InitRepricesTheZoneAndKeepsItWorkingAndABadPriceChangesNothing) {
    Open(ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden), 500);
    level->Frames(1);
    // The price is rejected before anything is changed, so the zone keeps its 100.
    EXPECT_THROW(Zone()->Init(0), platform::ArgumentOutOfRangeError);
    EXPECT_EQ(Zone()->TotalCost(), 100);
    Zone()->Init(40);
    EXPECT_EQ(Zone()->TotalCost(), 40);
    // The view follows the new price at once, with no frame in between.
    EXPECT_EQ(CostText(), "40");
    Enter();
    ASSERT_TRUE(FramesUntilCostBelow(1));
    // The listener was added before Init, so it must stay attached while the model behind the
    // presenter is replaced.
    EXPECT_EQ(unlocks.size(), 1u) << "the new model's unlock reaches the presenter";
    EXPECT_TRUE(Active("Barracks"));
    EXPECT_EQ(Wallet()->Value(), 460);
}

// A zone switched off until another is bought has its model made ahead, as
// the scene loads (what the template pool asks of sleeping objects): waking in
// play it still reads its saved price, pays and unlocks as a zone awake from
// the start would.
TEST_F(BuyZoneTest, AZoneAsleepWithItsModelMadeAheadWakesAtItsSavedPriceAndUnlocks) {
    std::string scene = ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden);
    // 17 is the length of the text searched for and has to change with it. If the scene text no
    // longer contains it, replace throws std::out_of_range, so the test cannot go on with a zone
    // that is awake.
    scene.replace(scene.find(R"({"name": "Zone", )"), 17, R"({"name": "Zone", "active": false, )");
    Open(scene, 500, 30);
    // Called while the object is still inactive, so the model exists before the zone has had any
    // frame of its own.
    Zone()->PrepareStorage();
    level->Frames(2);
    EXPECT_TRUE(unlocks.empty());
    Zone()->GetGameObject()->SetActive(true);
    // The saved price is applied in the first frame after waking, just as it is after a load.
    level->Frames(1);
    EXPECT_EQ(Cost(), 30);
    EXPECT_EQ(CostText(), "30");
    Enter();
    ASSERT_TRUE(FramesUntilCostBelow(1));
    EXPECT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(Active("Barracks"));
    // Only the saved remainder of 30 is charged, not the full price of 100.
    EXPECT_EQ(Wallet()->Value(), 470);
}

// ---- the ground marker ----------------------------------------------------

TEST_F(BuyZoneTest, DesignationSwellsWhileThePlayerStandsInTheZoneAndKeepsItsOwnHeight) {
    // The wallet is empty, so the zone takes no payment and is not unlocked while the marker is
    // being watched.
    Open(ZoneScene("NormalBuyZonePresenter", 100, Guarded::Hidden, R"(
        {"name": "Designation", "transform": {"scale": [1, 0.5, 1]}, "components": [{"type": "BuyZoneDesignation",
            "fields": {"_scaledObject": {"ref": "Designation/Marker"}, "_trigger": {"ref": "Zone"}}}],
         "children": [{"name": "Marker"}]})"),
         0);
    platform::Transform* marker = level->Find("Marker")->GetTransform();
    Enter();
    level->Frames(25);  // entry within 2 frames, then 0.3 s
    // Compared exactly, so the animation has to end on its target and not just near it. The height
    // is the 0.5 of the Designation object, while the width and depth grow to 1.2.
    EXPECT_EQ(marker->LocalScale(), glm::vec3(1.2f, 0.5f, 1.2f));
    Leave();
    level->Frames(25);
    EXPECT_EQ(marker->LocalScale(), glm::vec3(1.0f));
}

// ---- free zones ----------------------------------------------------------

class FreeBuyZoneTest : public BuyZoneTest {
protected:
    void SetUp() override {
        // The wallet holds 40 against a price of 300, so an unlock here cannot have been paid for.
        // The button covers x from 100 to 300 and y from 100 to 200, which is why Press clicks at
        // (150, 150).
        Open(ZoneScene("FreeBuyZonePresenter", 300, Guarded::Hidden, R"(
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Unlock", "components": [
                    {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [0, 0], "_pivot": [0, 0],
                                                         "_anchoredPosition": [100, 100], "_sizeDelta": [200, 100]}},
                    {"type": "Image"}, {"type": "Button"}, {"type": "CanvasGroup"},
                    {"type": "FadingButton", "fields": {"_canvasGroup": {"ref": "Canvas/Unlock"}}}]}]})"),
             40);
        // Both pointers belong to the level and dangle once it is closed, so a test that reopens
        // the level has to fetch them again.
        button = level->Get<Velmor::IdleGame::FadingButton>("Unlock");
        group = level->Get<platform::CanvasGroup>("Unlock");
    }
    void Press() { level->ui.Events().Click({150, 150}); }

    Velmor::IdleGame::FadingButton* button = nullptr;
    platform::CanvasGroup* group = nullptr;
};

TEST_F(FreeBuyZoneTest, ButtonStartsHiddenFadesInOnEntryAndOutOnExit) {
    level->Frames(31);
    EXPECT_FALSE(button->CanClick());
    EXPECT_FALSE(group->Interactable());
    EXPECT_EQ(group->Alpha(), 0.0f);

    Enter();
    // Clicking is allowed as soon as the entry is seen, while the alpha is only checked after the
    // longer wait for the fade.
    level->Frames(2);
    EXPECT_TRUE(button->CanClick()) << "shown at once, without the activation delay";
    EXPECT_TRUE(group->Interactable());
    level->Frames(31);
    EXPECT_EQ(group->Alpha(), 1.0f);

    Leave();
    // The same order on the way out: the button stops taking clicks first and finishes fading
    // later, so a half-faded button cannot be pressed.
    level->Frames(2);
    EXPECT_FALSE(button->CanClick());
    EXPECT_FALSE(group->Interactable());
    level->Frames(31);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(Cost(), 300) << "standing in a free zone costs nothing";
}

TEST_F(FreeBuyZoneTest, OnePressInsideUnlocksAtOnceChargesNothingAndSavesTheZone) {
    level->Frames(31);
    Press();
    EXPECT_TRUE(unlocks.empty()) << "a hidden button cannot be pressed";

    Enter();
    level->Frames(40);
    // No frame runs between the press and the checks below, so the unlock, the hidden view and the
    // save all have to happen within the click itself.
    Press();
    EXPECT_EQ(unlocks.size(), 1u);
    EXPECT_TRUE(Active("Barracks"));
    EXPECT_FALSE(Active("View"));
    EXPECT_EQ(Wallet()->Value(), 40);
    EXPECT_EQ(Store().GetString(kGuid), SavedCost(0));
    EXPECT_FALSE(button->CanClick()) << "the unlock lets the player out, which hides the button";
}

}  // namespace
