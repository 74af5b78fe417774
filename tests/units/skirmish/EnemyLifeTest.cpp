// An enemy's life in the skirmish, headless: spawned from the pool it walks to
// its slot, waits, shoots, dies in the first wave and is switched off a second
// later; the second wave brings the same scene object back, and this time it
// lives long enough to empty its magazine and reload where it stands (still a
// target) for its weapon's reload time. Every switch is checked against the
// enemy graph and its trigger, as for the friendly soldier.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "battle/Battleground.h"
#include "units/Ammunition.h"
#include "units/skirmish/SkirmishFixture.h"

using namespace skirmish_testing;

namespace {

constexpr std::uint32_t kSeed = 14;

// The enemy graph: every switch and the event that triggers it ("off" is the
// body switched off a second after its death, see below).
const std::map<std::pair<std::string, std::string>, std::string> kEnemyEdges = {
    {{"off", "BotMoveState"}, "Spawned"},
    {{"BotMoveState", "BotWaitToTargetState"}, "MoveCompleted"},
    {{"BotWaitToTargetState", "BotShootState"}, "TargetChoosed"},
    {{"BotShootState", "BotWaitToTargetState"}, "TargetReseting"},
    {{"BotShootState", "EnemyBotReloadWeaponState"}, "AmmoOuted"},
    {{"EnemyBotReloadWeaponState", "BotWaitToTargetState"}, "ReloadTimeOver"},
    {{"BotMoveState", "BotDieState"}, "Died"},
    {{"BotWaitToTargetState", "BotDieState"}, "Died"},
    {{"BotShootState", "BotDieState"}, "Died"},
    {{"EnemyBotReloadWeaponState", "BotDieState"}, "Died"},
};

}  // namespace

namespace {

class EnemyLifeTest : public SkirmishTest {
protected:
    /// Plays the skirmish with `seed` (the player captures the next trench
    /// after the first wave, then stays back) until an enemy has reloaded,
    /// checking each reload as it starts: magazine full at once, still a
    /// target. The enemy, or null when none reloaded within the time.
    Enemy* RunUntilAnEnemyHasReloaded(std::uint32_t seed) {
        Start(seed);
        auto* battleground = Find("Battleground")->GetComponent<Battleground>();
        if (!StepUntil([&] { return !wavesCleared_.empty(); }, 90.0f)) return nullptr;
        PlayerTo(Find("Friendly Line 1")->GetTransform()->Position() + glm::vec3(0, 0, -2.6f));
        Seconds(3.0f);
        PlayerTo(Find("Friendly Side")->GetTransform()->Position());

        std::vector<Enemy*> pool = World().FindComponents<Enemy>(true);
        EXPECT_EQ(pool.size(), 3u);
        Enemy* reloaded = nullptr;
        std::map<Enemy*, std::string> last;
        StepUntil(
            [&] {
                for (Enemy* e : pool) {
                    const std::string now = StateOf(e);
                    if (now == "EnemyBotReloadWeaponState" && last[e] != now) {
                        EXPECT_EQ(e->Ammunition()->LastBulletCount(), e->Ammunition()->BulletCount())
                            << "the magazine is full the moment the enemy starts reloading";
                        const auto& ready = battleground->EnemiesInBattle();
                        EXPECT_TRUE(std::any_of(ready.begin(), ready.end(), [e](const auto& r) { return r.Get() == e; }))
                            << "a reloading enemy stays a target";
                    }
                    if (last[e] == "EnemyBotReloadWeaponState" && now == "BotWaitToTargetState") reloaded = e;
                    last[e] = now;
                }
                return reloaded != nullptr;
            },
            150.0f);
        return reloaded;
    }
};

}  // namespace

// A full magazine lasts the better part of a minute and most enemies fall
// before they empty one, so the test plays seeds in turn until an enemy of
// the second wave lives to reload (the first seed tried usually does).
TEST_F(EnemyLifeTest, AnEnemyWalksWaitsShootsDiesIsSwitchedOffAndComesBackToReloadInPlace) {
    Enemy* reloaded = nullptr;
    for (std::uint32_t seed = kSeed; seed < kSeed + 20 && !reloaded; ++seed) reloaded = RunUntilAnEnemyHasReloaded(seed);
    ASSERT_NE(reloaded, nullptr) << "in twenty skirmishes no enemy lived to empty its magazine";

    const Key key = KeyOf(reloaded);
    RecordProperty("journal", JournalText(key));
    // _ off, M walking to its slot, W waiting, S shooting, D dead, L reloading.
    EXPECT_TRUE(std::regex_match(JournalLetters(key), std::regex("_MWS(WS)*D_MW(SW)*SLW")))
        << JournalText(key);

    const std::vector<Switch>& j = Journal(key);
    const std::vector<int> died = FramesOf(key, "Died");
    for (std::size_t i = 1; i < j.size(); ++i) {
        SCOPED_TRACE(j[i - 1].state + " -> " + j[i].state + " at frame " + std::to_string(j[i].frame));
        if (j[i].state == "off") {
            EXPECT_EQ(j[i - 1].state, "BotDieState");
            ASSERT_FALSE(died.empty());
            EXPECT_NEAR(j[i].frame - died.front(), 60, 1) << "switched off a second after its death";
            EXPECT_FALSE(reloaded->GetGameObject()->IsDestroying()) << "enemies are never destroyed";
            continue;
        }
        auto edge = kEnemyEdges.find({j[i - 1].state, j[i].state});
        ASSERT_NE(edge, kEnemyEdges.end()) << "not a switch of the enemy graph";
        EXPECT_TRUE(RaisedJustBefore(key, edge->second, j[i].frame))
            << "without its trigger " << edge->second << "; happenings: " << HappeningsText(key);
        if (j[i - 1].state == "EnemyBotReloadWeaponState") {
            // Ticked from the frame after it was entered; the float sum of the
            // frame times may need one frame more.
            const std::vector<int> over = FramesOf(key, "ReloadTimeOver");
            ASSERT_FALSE(over.empty());
            const int reloadFrames = static_cast<int>(reloaded->Weapon()->ReloadTime() * 60.0f + 0.5f);
            EXPECT_GE(over.back() - j[i - 1].frame, reloadFrames) << "it reloads for its weapon's reload time";
            EXPECT_LE(over.back() - j[i - 1].frame, reloadFrames + 1);
        }
    }
}
