// The level's end on screen: the finish screen's count-ups and reward, the
// Next button, the progress bar over the waves, and the analytics events with
// their running level number. A small level drives the finish sequence's and
// the spawner's events by hand.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "economy/CurrencyHolder.h"
#include "flow/FinishScreen.h"
#include "flow/LevelLoader.h"
#include "flow/QuarlinAnalytics.h"
#include "platform/analytics/MemoryAnalytics.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TestLevel.h"

using testlevel::kFrame;
using testlevel::TestFolders;
using testlevel::TestLevel;

namespace {

// Scene list: the start-up scene, then two levels. Level_1 holds the finish
// sequence (no spawner: the tests raise its events), the screen and a wallet.
const char* kLevel = R"({"objects": [
  {"name": "Player", "components": [{"type": "SoftCurrencyHolder"}]},
  {"name": "Loader", "components": [{"type": "LevelLoader"}]},
  {"name": "Finish", "components": [{"type": "FinishScene"}]},
  {"name": "Joystick"},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Screen", "components": [{"type": "RectTransform"}, {"type": "FinishScreen", "fields": {
       "_levelLoader": {"ref": "Loader"}, "_finishScene": {"ref": "Finish"},
       "_nextLevelButton": {"ref": "Canvas/Screen/Next"}, "_animationDuration": 0.3,
       "_input": {"ref": "Joystick"}, "_rewardPerKill": 2, "_killsText": {"ref": "Canvas/Screen/Kills"},
       "_softText": {"ref": "Canvas/Screen/Soft"}, "_currency": {"ref": "Player"}}}],
     "children": [
       {"name": "Kills", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Soft", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Next", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                       {"type": "Button", "fields": {"_interactable": false}}]}]}]},
  {"name": "Analytics", "components": [{"type": "QuarlinAnalytics"}, {"type": "QuarlinAnalyticsEventSender",
     "fields": {"_analytics": {"ref": "Analytics"}, "_finishScene": {"ref": "Finish"}}}]}
]})";

class FinishLevel : public ::testing::Test {
protected:
    void SetUp() override { Open(); }
    void Open() {
        dirs.WriteAsset("scenes/Boot.json", R"({"objects": []})");
        dirs.WriteAsset("scenes/Level_1.json", kLevel);
        dirs.WriteAsset("scenes/Level_2.json", R"({"objects": [{"name": "Second"}]})");
        scenes.reset();
        level.reset();  // the old run's store goes before the next one opens
        level = std::make_unique<TestLevel>(dirs);
        level->world.Provide<platform::AnalyticsSdk>(&analytics);
        scenes = std::make_unique<platform::SceneManager>(level->world, level->assets,
                                                          std::vector<std::string>{"Boot", "Level_1", "Level_2"});
        scenes->LoadSceneNow("Level_1");
        level->Frames(1);
    }
    void TearDown() override {
        scenes.reset();  // before the level: the scene manager leaves the level's world as it goes
        level.reset();
    }
    void Finish(int enemies) { level->Get<FinishScene>("Finish")->Finished.Raise(enemies); }
    Velmor::IdleGame::SoftCurrencyHolder* Wallet() {
        return level->Get<Velmor::IdleGame::SoftCurrencyHolder>("Player");
    }
    std::string Text(const char* path) { return level->Get<platform::Text>(path)->GetText(); }
    void ClickNext() { level->Get<platform::Button>("Next")->OnClick.Raise(); }
    /// Steps frame by frame, recording each new caption of `path` with its time.
    std::vector<std::pair<std::string, double>> Captions(const char* path, int frames) {
        std::vector<std::pair<std::string, double>> out;
        for (int i = 0; i < frames; ++i) {
            level->Frames(1);
            const std::string t = Text(path);
            if (out.empty() || out.back().first != t) out.emplace_back(t, level->world.GetTime().time);
        }
        return out;
    }

    TestFolders dirs{"finish"};
    platform::MemoryAnalytics analytics;
    std::unique_ptr<TestLevel> level;
    std::unique_ptr<platform::SceneManager> scenes;
};

TEST_F(FinishLevel, ScreenIsInvisibleUntilTheLevelIsOver) {
    EXPECT_EQ(level->Find("Screen")->GetTransform()->LocalScale(), glm::vec3(0.0f));
    EXPECT_TRUE(level->Find("Joystick")->ActiveSelf());
    EXPECT_FALSE(level->Get<platform::Button>("Next")->Interactable());
    Finish(3);
    level->Frames(30);
    EXPECT_EQ(level->Find("Screen")->GetTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_FALSE(level->Find("Joystick")->ActiveSelf());
    EXPECT_TRUE(level->Get<platform::Button>("Next")->Interactable());
}

// Twelve enemies at two money each: x1 … x12 over about 1.5 s, then +1 … +24
// over about 1.5 s, then the wallet grows by 24 at once.
TEST_F(FinishLevel, KillsThenRewardCountUpOneByOneThenTheWalletGetsItOnce) {
    const int before = Wallet()->Value();
    const double start = level->world.GetTime().time;
    Finish(12);
    // Every caption of both texts in the order they appear, and when the wallet changes.
    std::vector<std::string> captions;
    double lastKill = 0, firstSoft = 0, credited = 0;
    for (int i = 0; i < 400; ++i) {
        level->Frames(1);
        const double now = level->world.GetTime().time - start;
        for (const char* path : {"Kills", "Soft"}) {
            const std::string t = Text(path);
            if (t.empty() || std::find(captions.begin(), captions.end(), t) != captions.end()) continue;
            captions.push_back(t);
            if (t == "x12") lastKill = now;
            if (t == "+1") firstSoft = now;
        }
        if (credited == 0 && Wallet()->Value() != before) credited = now;
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back("x" + std::to_string(i));
    for (int i = 1; i <= 24; ++i) expected.push_back("+" + std::to_string(i));
    EXPECT_EQ(captions, expected);
    EXPECT_NEAR(lastKill, 11 * 1.5 / 12, 0.15);  // steps of 1.5/12 s, whole frames each
    EXPECT_NEAR(firstSoft, 1.5, 0.15);
    EXPECT_NEAR(credited, 3.0, 0.3);
    EXPECT_EQ(Wallet()->Value(), before + 24);
    EXPECT_EQ(level->Get<FinishScreen>("Screen")->Credited(), 24);
}

TEST_F(FinishLevel, NoEnemiesShowNoStepAndPayNothing) {
    const int before = Wallet()->Value();
    Finish(0);
    level->Frames(200);
    EXPECT_EQ(Text("Kills"), "");
    EXPECT_EQ(Text("Soft"), "");
    EXPECT_EQ(Wallet()->Value(), before);
}

// Next before the count-up has credited the reward pays the rest at once and
// loads the next level; the stored balance holds exactly the reward more, and
// the next level is stored for the next start.
TEST_F(FinishLevel, NextMidCountPaysTheWholeRewardOnceThenLoadsTheNextLevel) {
    auto* store = platform::ISettingsStore::Current();
    const int before = Wallet()->Value();
    Finish(12);
    level->Frames(100);  // inside the money count-up
    ASSERT_NE(Text("Soft"), "");
    ClickNext();
    ClickNext();  // a second press changes nothing
    level->Frames(3);
    EXPECT_EQ(scenes->ActiveSceneName(), "Level_2");
    EXPECT_EQ(store->GetString(LevelLoader::LastLoadedLevelNameKey), "Level_2");
    EXPECT_EQ(store->GetString("SoftCurrency"), "{\"_value\":" + std::to_string(before + 24) + "}");
}

// A camera show holding the wallet still when the count-up ends (or when Next
// is pressed) would have dropped the reward: it waits for the wallet instead.
TEST_F(FinishLevel, ARewardMeantForAHeldWalletWaitsForIt) {
    const int before = Wallet()->Value();
    Finish(2);
    Wallet()->Pause();
    level->Frames(400);
    EXPECT_EQ(Wallet()->Value(), before);
    Wallet()->Continue();
    level->Frames(2);
    EXPECT_EQ(Wallet()->Value(), before + 4);
}

TEST_F(FinishLevel, AnalyticsCountLevelsAcrossRestartsAndFinishes) {
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].name, platform::AnalyticsEvent::kLevelStart);
    EXPECT_EQ(analytics.Events()[0].levelId, "1");
    EXPECT_TRUE(analytics.Events()[0].measureFrameRate);

    Open();  // a restart in the middle of the level reports the same number again
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[1].levelId, "1");

    Finish(5);
    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Events()[2].name, platform::AnalyticsEvent::kLevelFinished);
    EXPECT_EQ(analytics.Events()[2].levelId, "1");
    EXPECT_EQ(analytics.Events()[2].result, platform::LevelResult::Win);
    // The store of this run (the restart above opened a new one).
    EXPECT_EQ(platform::ISettingsStore::Current()->GetInt(QuarlinAnalyticsEventSender::CurrentLevelIdKey), 2);

    Open();
    EXPECT_EQ(analytics.Events().back().levelId, "2");
}

}  // namespace

namespace {

// Five waves of nobody (the spawner's first spawn is far off, so only the
// test clears them), a slider and its caption.
const char* kProgressLevel = R"({"objects": [
  {"name": "Spawner", "components": [{"type": "EnemySpawner", "fields": {"_timeBetweenSpawn": 1000,
     "_enemyWaves": [{"_enemySquads": []}, {"_enemySquads": []}, {"_enemySquads": []},
                     {"_enemySquads": []}, {"_enemySquads": []}]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "LevelProgressBar", "fields": {
       "_slider": {"ref": "Canvas/Bar/Slider"}, "_spawner": {"ref": "Spawner"}, "_text": {"ref": "Canvas/Bar/Caption"}}}],
     "children": [
       {"name": "Slider", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
       {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}
]})";

class ProgressBar : public ::testing::Test {
protected:
    void SetUp() override {
        dirs.WriteAsset("scenes/Progress.json", kProgressLevel);
        level = std::make_unique<TestLevel>(dirs);
        level->Load("scenes/Progress.json");
        level->Frames(1);
    }
    EnemySpawner* Spawner() { return level->Get<EnemySpawner>("Spawner"); }
    platform::Slider* Slider() { return level->Get<platform::Slider>("Slider"); }
    std::string Caption() { return level->Get<platform::Text>("Caption")->GetText(); }

    TestFolders dirs{"progress"};
    std::unique_ptr<TestLevel> level;
};

// One step of 0.01 per frame, 100 frames a wave; a wave cleared while the
// slider still moves toward the last target carries it on without going back.
TEST_F(ProgressBar, CreepsOneStepPerFrameAndShowsClearedOverTotal) {
    EXPECT_EQ(Caption(), "0/5");
    EXPECT_FALSE(Slider()->Interactable());
    EXPECT_FLOAT_EQ(Slider()->MaxValue(), 5.0f);
    Spawner()->WaveCleared.Raise(0);
    EXPECT_EQ(Caption(), "1/5");
    level->Frames(50);
    EXPECT_NEAR(Slider()->Value(), 0.5f, 0.02f);
    Spawner()->WaveCleared.Raise(1);
    EXPECT_EQ(Caption(), "2/5");
    float last = Slider()->Value();
    for (int i = 0; i < 200; ++i) {
        level->Frames(1);
        EXPECT_GE(Slider()->Value(), last);
        last = Slider()->Value();
    }
    EXPECT_FLOAT_EQ(Slider()->Value(), 2.0f);

    Spawner()->AllWavesCleared.Raise(5);
    EXPECT_EQ(Caption(), "5/5");
    level->Frames(400);
    EXPECT_FLOAT_EQ(Slider()->Value(), 5.0f);
    EXPECT_NEAR(level->Find("Bar")->GetTransform()->LocalScale().x, 1.2f, 1e-4f);
}

}  // namespace
