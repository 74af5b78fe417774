// A friendly soldier's life in the skirmish, headless, with nothing scripted
// but the player: the first soldier the barrack trains is followed through
// the reload queue, its slot, waiting, shooting, its targets falling, an
// empty magazine and the trip back to the queue; the player captures the
// next trench after the first wave, the squad moves up, and in the second
// wave the soldier falls wounded. Then either the player brings a medical
// kit (it fights on) or nobody comes (it dies when its countdown ends and is
// removed, and the barrack trains a replacement).
//
// Every state switch is checked against the friendly graph: it must be one of
// the graph's edges and happen in the frame its trigger was raised or the
// next one (the machine switches at its next per-frame step).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "battle/BotPlacement.h"
#include "battle/CharacterPosition.h"
#include "platform/ui/CanvasGroup.h"
#include "units/DeathTimerView.h"
#include "units/skirmish/SkirmishFixture.h"

using namespace skirmish_testing;

namespace {

constexpr std::uint32_t kSeed = 14;
constexpr int kTimeToDeathFrames = 600;  // the templates' 10 s wounded countdown

// The friendly graph: every switch and the event that triggers it.
const std::map<std::pair<std::string, std::string>, std::string> kFriendlyEdges = {
    {{"MoveToReloadState", "MoveToBattleState"}, "Reloaded"},
    {{"MoveToBattleState", "BotWaitToTargetState"}, "MoveCompleted"},
    {{"BotWaitToTargetState", "BotShootState"}, "TargetChoosed"},
    {{"BotShootState", "BotWaitToTargetState"}, "TargetReseting"},
    {{"BotShootState", "MoveToReloadState"}, "AmmoOuted"},
    {{"BotWaitToTargetState", "BotOffensiveState"}, "Offensiving"},
    {{"BotShootState", "BotOffensiveState"}, "Offensiving"},
    {{"BotOffensiveState", "BotWaitToTargetState"}, "OffensiveCompleted"},
    {{"MoveToBattleState", "BotPredieState"}, "PreDied"},
    {{"BotWaitToTargetState", "BotPredieState"}, "PreDied"},
    {{"BotShootState", "BotPredieState"}, "PreDied"},
    {{"BotOffensiveState", "BotPredieState"}, "PreDied"},
    {{"BotPredieState", "BotWaitToTargetState"}, "Healed"},
};

class FriendlyLifeTest : public SkirmishTest {
protected:
    /// Runs the skirmish until the first trained soldier lies wounded in the
    /// second wave; its key, or a failure.
    Key RunToTheWound() {
        Start(kSeed);
        barrack_->FriendlyBotSpawned.Add(this, [this](FriendlyBot* bot) {
            if (trained_.size() == 1) {
                Follow(bot);
                soldier_ = KeyOf(bot);
                bot_ = bot;
            }
        });
        CountEnemyDeaths();

        EXPECT_TRUE(StepUntil([&] { return !wavesCleared_.empty(); }, 90.0f)) << "the squad clears the first wave";
        EXPECT_TRUE(bot_) << "the first soldier lives through the first wave: " << JournalText(soldier_);
        if (!bot_) return soldier_;
        ExpectFirstWave();
        EXPECT_TRUE(StepUntil([&] { return StateOf(bot_.Get()) == "BotWaitToTargetState"; }, 20.0f))
            << "reloaded, it waits at its slot again: " << JournalText(soldier_);

        // The player captures the next trench; the squad moves up to it.
        PlayerTo(Find("Friendly Line 1")->GetTransform()->Position() + glm::vec3(0, 0, -2.6f));
        EXPECT_TRUE(StepUntil([&] { return StateOf(bot_.Get()) == "BotOffensiveState"; }, 10.0f))
            << "the squad moves up: " << JournalText(soldier_);
        EXPECT_TRUE(StepUntil([&] { return StateOf(bot_.Get()) == "BotWaitToTargetState"; }, 10.0f));
        EXPECT_EQ(bot_->TargetPosition()->GetTransform()->Parent()->Parent()->GetGameObject()->Name(),
                  "Friendly Line 1")
            << "its slot is in the new trench";
        PlayerTo(Find("Friendly Side")->GetTransform()->Position());

        EXPECT_TRUE(StepUntil([&] { return !bot_ || StateOf(bot_.Get()) == "BotPredieState"; }, 120.0f))
            << "the second wave wounds it: " << JournalText(soldier_);
        return soldier_;
    }

    // Steps 1 to 6 of its life, in the first wave.
    void ExpectFirstWave() {
        const std::vector<Switch>& j = Journal(soldier_);
        ASSERT_GE(j.size(), 8u) << JournalText(soldier_);
        EXPECT_EQ(j[0].state, "MoveToReloadState") << "a newly trained soldier goes to the reload queue first";
        EXPECT_EQ(j[0].frame, FramesOf(soldier_, "Spawned").at(0));
        EXPECT_EQ(j[1].state, "MoveToBattleState") << "handed a box at the reload spot, it walks to its slot";
        EXPECT_EQ(j[2].state, "BotWaitToTargetState");
        EXPECT_EQ(j[3].state, "BotShootState");
        // It asks for a target 0.1 s after it starts waiting: the countdown is
        // ticked from the next frame, and six frame times in float fall a hair
        // short of 0.1 s, so the seventh frame ends it.
        const std::vector<int> prepared = FramesOf(soldier_, "Prepared");
        ASSERT_FALSE(prepared.empty());
        EXPECT_EQ(prepared[0] - j[2].frame, 7) << HappeningsText(soldier_);

        // A target fell: back to waiting, in the frame an enemy died.
        auto fell = std::find_if(j.begin() + 4, j.end(), [](const Switch& s) { return s.state == "BotWaitToTargetState"; });
        ASSERT_NE(fell, j.end());
        EXPECT_TRUE(std::any_of(enemyDeaths_.begin(), enemyDeaths_.end(),
                                [&](const Death& d) { return d.frame == fell->frame || d.frame == fell->frame - 1; }))
            << "its target fell at frame " << fell->frame;
        // The magazine ran out: to the reload queue, then back to a slot.
        auto reload = std::find_if(j.begin() + 1, j.end(), [](const Switch& s) { return s.state == "MoveToReloadState"; });
        ASSERT_NE(reload, j.end()) << "twelve rounds are spent in the first wave: " << JournalText(soldier_);
        ASSERT_LT(std::next(reload), j.end());
        EXPECT_EQ(std::next(reload)->state, "MoveToBattleState");
    }

    /// The life goes through the friendly life's steps in order, and every
    /// switch is an edge of the friendly graph, right after its trigger.
    void ExpectEverySwitchFollowsItsTrigger(const std::string& end) {
        // R reload queue, B to the slot, W waiting, S shooting, O to the new
        // trench, P wounded: spawned into the queue, to the slot, a target
        // that falls at least once, the magazine empty, reloaded and back, the
        // squad's move, then the second wave's wound and `end`.
        const std::regex life("RBWS(WS)+RBW(SW)*S?OW(SW)*S?P" + end);
        EXPECT_TRUE(std::regex_match(JournalLetters(soldier_), life)) << JournalText(soldier_);
        const std::vector<Switch>& j = Journal(soldier_);
        RecordProperty("journal", JournalText(soldier_));
        for (std::size_t i = 1; i < j.size(); ++i) {
            SCOPED_TRACE(j[i - 1].state + " -> " + j[i].state + " at frame " + std::to_string(j[i].frame));
            auto edge = kFriendlyEdges.find({j[i - 1].state, j[i].state});
            ASSERT_NE(edge, kFriendlyEdges.end()) << "not a switch of the friendly graph";
            EXPECT_TRUE(RaisedJustBefore(soldier_, edge->second, j[i].frame))
                << "without its trigger " << edge->second << "; happenings: " << HappeningsText(soldier_);
        }
    }

    Key soldier_{};
    platform::Ref<FriendlyBot> bot_;
};

}  // namespace

TEST_F(FriendlyLifeTest, HealedWithAMedicalKitItFightsOn) {
    RunToTheWound();
    ASSERT_TRUE(bot_ && StateOf(bot_.Get()) == "BotPredieState") << JournalText(soldier_);
    const int woundedAt = Frame();
    auto* view = bot_->DeathTimerView();
    GiveMedKit();
    PlayerTo(bot_->GetTransform()->Position());
    ASSERT_TRUE(StepUntil([&] { return StateOf(bot_.Get()) == "BotWaitToTargetState"; }, 3.0f))
        << "the player's medical kit heals it: " << HappeningsText(soldier_);
    EXPECT_LT(Frame() - woundedAt, kTimeToDeathFrames);
    EXPECT_FALSE(bot_->IsDying());
    EXPECT_EQ(bot_->HealthPublic()->LastHealth(), bot_->HealthPublic()->FullHealth());
    ExpectEverySwitchFollowsItsTrigger("W");
    Seconds(1.0f);
    EXPECT_TRUE(bot_) << "it lives on";
    EXPECT_EQ(view->GetGameObject()->GetComponent<platform::CanvasGroup>()->Alpha(), 0.0f)
        << "the countdown above it faded out";
}

TEST_F(FriendlyLifeTest, NobodyComesAndItDiesWhenItsCountdownEnds) {
    RunToTheWound();
    ASSERT_TRUE(bot_ && StateOf(bot_.Get()) == "BotPredieState") << JournalText(soldier_);
    const int woundedAt = Journal(soldier_).back().frame;
    const std::size_t trainedBefore = trained_.size();
    ASSERT_TRUE(StepUntil([&] { return !bot_; }, 13.0f)) << "the body is removed";
    const std::vector<int> died = FramesOf(soldier_, "Died");
    ASSERT_EQ(died.size(), 1u);
    EXPECT_NEAR(died[0] - woundedAt, kTimeToDeathFrames, 1) << "it dies when its countdown ends";
    EXPECT_NEAR(Frame() - died[0], 60, 2) << "and is removed a second later";
    ExpectEverySwitchFollowsItsTrigger("");  // a friendly death needs no state
    EXPECT_TRUE(StepUntil([&] { return trained_.size() > trainedBefore; }, 10.0f)) << "the barrack trains a replacement";
}
