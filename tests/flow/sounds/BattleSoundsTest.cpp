// The battle's sounds and music heard through the recording sink: the battle
// loop from the first enemy, falls and heals of both sides, a cleared wave, a
// captured trench, the fanfare and the march again at the win.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "battle/FriendlyBotSpawner.h"
#include "battle/TranchCapture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingSink.h"
#include "support/TestLevel.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"

using testlevel::TestFolders;
using testlevel::TestLevel;

namespace {

// Plays one battle by hand: a small level wires a BattleSounds object to a spawner, a finish, a
// capture and a barrack, and the test raises their events itself, then compares what the recording
// sink took down. Friend and Foe start inactive and serve only as sources of unit events.
const char* kLevel = R"({"objects": [
  {"name": "Spawner", "components": [{"type": "EnemySpawner", "fields": {"_timeBetweenSpawn": 1000}}]},
  {"name": "Finish", "components": [{"type": "FinishScene"}]},
  {"name": "Capture", "components": [{"type": "TranchCapture"}]},
  {"name": "Barrack", "components": [{"type": "FriendlyBotSpawner"}]},
  {"template": "templates/flow/BattleSounds.json", "name": "Sounds", "overrides": [{"path": "", "type": "BattleSounds",
     "fields": {"_spawner": {"ref": "Spawner"}, "_finishScene": {"ref": "Finish"}, "_captures": [{"ref": "Capture"}],
                "_friendlySpawners": [{"ref": "Barrack"}]}}]},
  {"template": "templates/soldiers/RifleM1.json", "name": "Friend", "active": false},
  {"template": "templates/soldiers/EnemyRifleM1.json", "name": "Foe", "active": false}
]})";

TEST(BattleSounds, MusicAndCuesFollowTheBattle) {
    TestFolders dirs("battlesounds");
    namespace fs = std::filesystem;
    // The level's templates pull in real project assets, so these folders are linked from the
    // source tree. "scenes" is left out, so the level written below lands in the scratch folder.
    for (const char* folder : {"templates", "materials", "settings", "sounds", "animations", "music"}) {
        std::error_code ignored;
        // Removes only an empty folder; a filled one stays, the link then fails silently, and the
        // trouble first shows when assets load.
        fs::remove(dirs.assets / folder, ignored);
        fs::create_directory_symlink(fs::path(ARMYBASE_SOURCE_DIR) / "assets" / folder, dirs.assets / folder, ignored);
    }
    dirs.WriteAsset("scenes/Level.json", kLevel);
    TestLevel level(dirs);
    level.world.Provide<platform::AssetCache>(&level.assets);
    auto sink = std::make_unique<platform::RecordingSink>(level.world.GetTime());
    // Taken before the move, since the audio service owns the sink afterwards; valid only while
    // `audio` lives.
    platform::RecordingSink* recording = sink.get();
    platform::Audio audio(level.world, std::move(sink));
    level.Load("scenes/Level.json");
    level.Frames(1);

    auto* friendBot = level.Find("Friend")->GetComponent<Velmor::IdleGame::FriendlyBot>();
    auto* foe = level.Find("Foe")->GetComponent<Velmor::IdleGame::Enemy>();
    ASSERT_NE(friendBot, nullptr);
    ASSERT_NE(foe, nullptr);
    EXPECT_EQ(audio.CurrentMusic(), "");

    level.Get<EnemySpawner>("Spawner")->EnemySpawned.Raise(foe);
    // No frame has run since the raise, so the music must switch inside the event itself.
    EXPECT_EQ(audio.CurrentMusic(), "Battle");
    level.Get<EnemySpawner>("Spawner")->EnemySpawned.Raise(foe);  // a pooled enemy back again: heard once
    level.Get<FriendlyBotSpawner>("Barrack")->FriendlyBotSpawned.Raise(friendBot);
    level.Frames(30);
    // If the repeated spawn had subscribed twice, this one death would add a second fall and break
    // the list below.
    foe->Died.Raise(foe);
    level.Frames(30);
    friendBot->PreDied.Raise(friendBot);
    level.Frames(30);
    friendBot->Healed.Raise();
    level.Frames(30);
    level.Get<EnemySpawner>("Spawner")->WaveCleared.Raise(0);
    level.Frames(30);
    level.Get<TranchCapture>("Capture")->Finished.Raise();
    level.Frames(30);
    level.Get<FinishScene>("Finish")->Finished.Raise(3);
    EXPECT_EQ(audio.CurrentMusic(), "Base");

    // The whole list must match: one fall from the foe's Died, one from the friend's PreDied, and
    // nothing for spawns or music changes.
    EXPECT_EQ(recording->EffectNames(),
              (std::vector<std::string>{"SoldierFalls", "SoldierFalls", "SoldierHealed", "WaveCleared", "TrenchCaptured",
                                        "LevelWon"}));
    // Locals die in reverse order, `audio` before `level`, so the objects are destroyed here while
    // the audio service still exists.
    level.world.DestroyAll();
}

}  // namespace
