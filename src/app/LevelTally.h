#pragma once
// Keeps the score of the levels a run plays, for `--levels N` and for anyone
// reading a headless run: one line per finished level, and a progress line
// on request.
//
//   "level Level_2 #2 finished in 312.4 s simulated: waves 3, kills 24, soldiers lost 2, reward 240, wallet 530"
//   "level Level_3 #3 at 30.0 s: wave 1 of 3, kills 4, soldiers 5 (1 wounded), wallet 60"
//
// A level is finished when the scene after it loads while its finish screen
// was open (the Next button, or anything else that moves on from the finish
// screen); a scene left before that (the tutorial level forwarding to the
// next one once it was won) is not counted. The running level number is the
// analytics one ("CurrentLevelIdKey" when the level loaded, absent = 1), so
// it keeps growing across restarts and rounds of the five levels.
//
// It reads the scene (wallets, spawners, soldiers, the finish screen) after
// each frame and never changes anything, so it may watch any run: the bot's,
// a person's, a replay.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Object.h"

class EnemySpawner;
class FinishScreen;
class FriendlyBotSpawner;
class Game;

namespace Velmor::IdleGame {
class FriendlyBot;
class SoftCurrencyHolder;
}  // namespace Velmor::IdleGame

class LevelTally {
public:
    using Output = std::function<void(const std::string& line)>;

    /// Lines go to `output` (stdout when empty). Starts with the scene loaded now.
    explicit LevelTally(Game& game, Output output = {});
    ~LevelTally();
    LevelTally(const LevelTally&) = delete;
    LevelTally& operator=(const LevelTally&) = delete;

    /// Reads the scene after a frame; call after game.Step().
    void AfterFrame();

    /// A finished level.
    struct Level {
        std::string name;
        int number = 0;         ///< running level number (analytics)
        float seconds = 0.0f;   ///< game time from its load to the next scene's
        int waves = 0;          ///< enemy waves of the level
        int kills = 0;          ///< enemies that died
        int soldiersLost = 0;   ///< friendly soldiers whose death countdown ended
        int reward = 0;         ///< money the finish screen credited
        int wallet = 0;         ///< the wallet when the level was left
    };
    const std::vector<Level>& Finished() const { return finished_; }
    /// "level Level_2 #2 finished in 312.4 s simulated: waves 3, kills 24, ..."
    static std::string LineOf(const Level& level);

    /// The scene played now and the game time it has been played for.
    const std::string& CurrentScene() const { return current_.name; }
    float SecondsInScene() const;
    /// "level Level_3 #3 at 30.0 s: wave 1 of 3, kills 4, soldiers 5 (1 wounded), wallet 60"
    std::string ProgressLine() const;
    /// A progress line every `seconds` of game time (0: none, the default).
    void SetProgressEvery(float seconds) {
        progressEvery_ = seconds;
        nextProgress_ = startedAt_ + seconds;
    }
    /// Text appended to each progress line (what the bot is doing), or none.
    void SetProgressDetail(std::function<std::string()> detail) { detail_ = std::move(detail); }

private:
    void OnSceneLoaded(const std::string& name, int index);
    void Begin(const std::string& name);
    void Watch();
    void OnEnemyDied() { ++current_.kills; }
    void OnFriendlyBotSpawned(Velmor::IdleGame::FriendlyBot* bot);
    void OnFriendlyBotDied(Velmor::IdleGame::FriendlyBot*) { ++current_.soldiersLost; }

    Game& game_;
    Output output_;
    Level current_;
    float startedAt_ = 0.0f;  ///< game time the current scene loaded
    bool finishOpen_ = false;
    std::vector<Level> finished_;
    platform::Ref<EnemySpawner> spawner_;
    platform::Ref<FinishScreen> finishScreen_;
    platform::Ref<Velmor::IdleGame::SoftCurrencyHolder> wallet_;
    std::vector<platform::Ref<FriendlyBotSpawner>> barracks_;
    float nextLook_ = 0.0f;  ///< game time of the next look for barracks made at run time
    float progressEvery_ = 0.0f;
    float nextProgress_ = 0.0f;
    std::function<std::string()> detail_;
};
