// The first level as a new player meets it: the real game headless on a fresh
// data folder, the character walked by the joystick. The level loads cleanly
// and bakes its navmesh; the tutorial's lessons come in the order of a first
// play-through, each with its arrow and its camera; the won level marks the
// tutorial completed, and from then on the first level hands over to the
// second before it starts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Level1Play.h"
#include "platform/base/SettingsStore.h"
#include "platform/nav/Navigation.h"
#include "support/LogLines.h"

using namespace level1_tests;

namespace {

bool Warned(const testsupport::LogLines& log) {
    return log.Contains("] [warning] ") || log.Contains("] [error] ") || log.Contains("] [critical] ");
}

}  // namespace

TEST(Level1Scene, LoadsWithNoWarningAndBakesItsNavmesh) {
    testsupport::LogLines log;
    testsupport::HeadlessGame run("Level_1");
    run.Frames(2);
    EXPECT_FALSE(Warned(log)) << log.All();

    auto* nav = run.World().Get<platform::Navigation>();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->HasNavMesh());
    const auto start = std::chrono::steady_clock::now();
    nav->Bake();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("Level_1 navmesh baked in %.1f ms\n", ms);

    // Every place the lessons send the player to is on the walkable ground.
    const glm::vec3 from = run.Find("Player")->GetTransform()->Position();
    for (const char* goal : {"Cash Table/Taking Zone", "Rifle Barrack Zone", "Ammo Factory Zone", "Reload Area/Drop",
                             "Medic Zone", "Sandbag Zone", "SMG Barrack Zone", "Player Upgrades",
                             "Friendly Line 1/Capture", "Finish Line/Capture"}) {
        std::vector<glm::vec3> corners;
        float missing = 0.0f;
        const glm::vec3 to = run.Find(goal)->GetTransform()->Position();
        EXPECT_EQ(nav->FindPath(from, to, corners, missing), platform::NavPathStatus::Complete) << goal;
    }
}

// A first play-through by the joystick, lesson after lesson, then the battle
// to its end; the arrow and camera changes are recorded with their frames.
TEST(Level1Tutorial, AFreshPlayerMeetsEveryLessonInOrderAndTheWonLevelIsSkippedNextTime) {
    testsupport::LogLines log;
    Level1Run level;
    Pilot& p = level.pilot;
    auto arrowAt = [&](const std::string& target) { return level.ArrowShows() == target; };

    // 1. The level opens on the cash table, the player held for the show.
    ASSERT_TRUE(p.WaitUntil([&] { return arrowAt("Cash Table/Taking Zone"); }, 3.0f)) << level.Log();
    EXPECT_EQ(level.Raised(), "Cash Camera");
    EXPECT_FALSE(level.PlayerCanWalk());
    ASSERT_TRUE(p.WaitUntil([&] { return level.PlayerCanWalk(); }, 5.0f));
    EXPECT_EQ(level.Raised(), "Player Camera");

    // 2. The first money taken points at the rifle barrack; the player steps
    // off the table with money still on it.
    ASSERT_TRUE(p.WalkTo("Cash Table/Taking Zone"));
    ASSERT_TRUE(p.WaitUntil([&] { return p.Money() > 0; }, 3.0f));
    EXPECT_TRUE(arrowAt("Rifle Barrack Zone")) << level.Log();
    EXPECT_EQ(level.Raised(), "Barrack Camera");
    const int leftOnTable = level.Count("Cash Table");
    ASSERT_GT(leftOnTable, 0) << "the show holds the player on the table before it is empty";
    ASSERT_TRUE(p.WaitUntil([&] { return level.PlayerCanWalk(); }, 5.0f));
    ASSERT_TRUE(p.WalkTo("Rifle Barrack Zone/View"));  // off the table (the zone itself is paid below)
    // Taking the rest before any ammunition was collected teaches nothing new.
    const std::size_t before = level.shown.size();
    level.CollectCash();
    EXPECT_EQ(level.Count("Cash Table"), 0);
    EXPECT_EQ(level.shown.size(), before) << level.Log();
    EXPECT_TRUE(arrowAt("Rifle Barrack Zone"));

    // 3. The rifle barrack bought: on to the ammunition factory.
    ASSERT_TRUE(level.Pay("Rifle Barrack Zone")) << "money " << p.Money();
    EXPECT_TRUE(arrowAt("Ammo Factory Zone")) << level.Log();
    EXPECT_EQ(level.Raised(), "Factory Camera");

    // 4. The factory bought; its first box handed over points at the reload area.
    ASSERT_TRUE(level.Pay("Ammo Factory Zone")) << "money " << p.Money();
    ASSERT_TRUE(p.WaitUntil([&] { return p.Carried(kAmmo) > 0; }, 12.0f));
    EXPECT_TRUE(arrowAt("Reload Area/Drop")) << level.Log();
    EXPECT_EQ(level.Raised(), "Ammo Camera");

    // 5. A soldier reloads on the delivered ammunition: back to the cash table.
    level.Fetch("Ammo Factory", kAmmo, 6);
    level.DeliverAmmo();
    ASSERT_TRUE(p.WaitUntil([&] { return arrowAt("Cash Table/Taking Zone"); }, 60.0f)) << level.Log();
    EXPECT_EQ(level.Raised(), "Cash Camera");

    // 6. Money taken again: the medic barrack.
    ASSERT_TRUE(p.WaitUntil([&] { return level.PlayerCanWalk() && level.Count("Cash Table") > 0; }, 10.0f));
    level.CollectCash();
    EXPECT_TRUE(arrowAt("Medic Zone")) << level.Log();
    EXPECT_EQ(level.Raised(), "Medic Camera");

    // The medical post is paid with the reloads' money.
    ASSERT_TRUE(level.PlayUntil([&] { return !level.Open("Medic Zone"); }, 120.0f)) << "money " << p.Money();
    EXPECT_TRUE(arrowAt("Medic Zone")) << level.Log();

    // 7. A medical kit taken while a soldier lies wounded points at that soldier.
    // (The player waits beside the post with empty hands: a kit taken while
    // nobody is down would choose nobody, for good.)
    level.healing = false;
    ASSERT_TRUE(level.PlayUntil([&] { return level.pilot.Carried(kAmmo) == 0; }, 30.0f));
    ASSERT_TRUE(p.WalkTo("Medical Post/Sign"));
    ASSERT_TRUE(p.WaitUntil([&] { return level.Wounded() != nullptr; }, 120.0f)) << "nobody fell";
    level.Fetch("Medical Post", kMedKit, 1);
    level.healing = true;
    Velmor::IdleGame::FriendlyBot* chosen = level.Lessons()->ChosenSoldier();
    ASSERT_NE(chosen, nullptr) << level.Log();
    const std::string chosenPath = chosen->GetGameObject()->Path();
    EXPECT_TRUE(arrowAt(chosenPath));
    EXPECT_TRUE(chosen->HealthPublic()->IsDead());

    // 8. Healed: the arrow goes away.
    ASSERT_TRUE(level.Heal(chosen)) << level.Log();
    EXPECT_EQ(level.ArrowShows(), "hidden");

    // The capture of the second trench is pointed at when it is asked for.
    ASSERT_TRUE(level.PlayUntil([&] { return level.RequestedCapture() != nullptr; }, 240.0f)) << level.Log();
    EXPECT_TRUE(arrowAt("Friendly Line 1/Capture/Flag")) << level.Log();
    ASSERT_TRUE(level.Capture("Friendly Line 1"));
    EXPECT_EQ(level.ArrowShows(), "hidden");

    // The last wave cleared completes the tutorial.
    ASSERT_TRUE(level.PlayUntil([&] { return level.Finished(); }, 300.0f)) << "wave " << level.Spawner()->WaveIndex();
    EXPECT_EQ(platform::ISettingsStore::Current()->GetInt(Tutorial::TUTORIAL_COMPLETED), 1);
    const float wonAt = level.run.World().GetTime().time;
    std::printf("Level_1 won after %.1f s simulated\n", wonAt);

    // Everything shown, in order: each lesson's arrow with its camera raised
    // in the same frame, and the player's camera back before the next one.
    struct Lesson {
        std::string arrow, camera;  // camera empty: the lesson has no show
    };
    const std::vector<Lesson> lessons = {
        {"Cash Table/Taking Zone", "Cash Camera"}, {"Rifle Barrack Zone", "Barrack Camera"},
        {"Ammo Factory Zone", "Factory Camera"},   {"Reload Area/Drop", "Ammo Camera"},
        {"Cash Table/Taking Zone", "Cash Camera"}, {"Medic Zone", "Medic Camera"},
        {chosenPath, ""},                          {"hidden", ""},
        {"Friendly Line 1/Capture/Flag", "Capture Camera"}, {"hidden", ""}};
    int at = 0;
    for (const Lesson& lesson : lessons) {
        const int i = level.Find("arrow " + lesson.arrow, at);
        ASSERT_GE(i, 0) << lesson.arrow << " missing after entry " << at << ":\n" << level.Log();
        at = i + 1;
        if (lesson.camera.empty()) continue;
        const int show = level.Find("camera " + lesson.camera, i);
        ASSERT_GE(show, 0) << lesson.camera << ":\n" << level.Log();
        EXPECT_EQ(level.shown[show].frame, level.shown[i].frame) << lesson.camera;
        const int back = level.Find("camera Player Camera", show);
        ASSERT_GE(back, 0) << level.Log();
        EXPECT_NEAR(level.shown[back].frame - level.shown[show].frame, 120, 1) << lesson.camera << " lasts its 2 s";
        at = std::max(at, back + 1);
    }
    std::printf("what the tutorial showed:\n%s", level.Log().c_str());
    if (const char* out = std::getenv("LEVEL1_WRITE_SCRIPT")) std::ofstream(out) << level.pilot.ScriptText();

    // The arrow hid whenever the player came within its distance of the goal,
    // and showed whenever it was farther.
    EXPECT_GT(level.nearHidden, 0);
    EXPECT_GT(level.farShown, 0);
    EXPECT_EQ(level.nearShown, 0);
    EXPECT_EQ(level.farHidden, 0);
    EXPECT_FALSE(Warned(log)) << log.All();

    // The next start of the first level goes straight on to the second, and
    // the first reports no start of its own.
    const std::size_t reportedBefore = Reported(level.run.DataDir()).size();
    level.run.Restart();
    level.run.Frames(3);
    EXPECT_EQ(level.run.GetGame().Scenes().ActiveSceneName(), "Level_2");
    const std::vector<std::string> after = Reported(level.run.DataDir());
    ASSERT_GE(after.size(), reportedBefore);
    for (std::size_t i = reportedBefore; i < after.size(); ++i) EXPECT_NE(after[i], "level_start Level_1");
}

// Ten minutes of a plain player's game in the first level: the battle, the
// finish screen and what follows leave nothing wrong in the log.
TEST(Level1Battle, TenMinutesOfPlayLogNoError) {
    testsupport::LogLines log;
    Level1Run level(7);
    level.PlayUntil([] { return false; }, 600.0f);
    EXPECT_TRUE(level.Finished());
    EXPECT_FALSE(Warned(log)) << log.All();
}
