#pragma once
// The whole game, headless, on a scratch data folder of its own: for scenario
// tests that play a real scene (the range, the front, a level).
//
//     testsupport::HeadlessGame run("Range", /*seed*/ 7);
//     run.Seconds(2.0f);
//     auto* foe = run.Get<Enemy>("Enemy A");          // object by its path from a root
//     run.StepUntil([&] { return foe->HealthPublic()->IsDead(); }, 10.0f);
//     run.Restart();                                   // a new run on the same data folder
#include <cstdint>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/data/SceneBuilder.h"
#include "platform/runtime/GameObject.h"
#include "support/TempFolder.h"

namespace testsupport {

class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit HeadlessGame(std::string scene, std::uint32_t seed = 1) : data_("armybase-game") {
        options_.dataDir = data_.Path();
        options_.startScene = std::move(scene);
        options_.seed = seed;
        options_.printSceneLoads = false;
        Restart();
    }
    ~HeadlessGame() { game_.reset(); }  // saves and commits before the folder goes

    /// Closes the game (it saves and commits) and opens it again on the same data folder.
    void Restart() {
        game_.reset();
        game_ = std::make_unique<Game>(options_);
        game_->Start();
        frame_ = 0;
    }

    Game& GetGame() { return *game_; }
    platform::World& World() { return game_->GetWorld(); }
    const std::filesystem::path& DataDir() const { return data_.Path(); }
    /// Frames stepped since the start (or the last restart).
    int Frame() const { return frame_; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i, ++frame_) game_->Step(kFrame);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }
    /// Steps until `done` holds, at most `seconds`; whether it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Frames(1);
        return done();
    }

    /// An object by its path from one of the scene's roots ("Barrack/Reload Place").
    platform::GameObject* Find(const std::string& path) { return platform::FindByPath(World().Roots(), path); }
    template <class T>
    T* Get(const std::string& path) {
        platform::GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

private:
    TempFolder data_;
    GameOptions options_;
    std::unique_ptr<Game> game_;
    int frame_ = 0;
};

}  // namespace testsupport
