#pragma once
// One run of the game, without the window: the world, the settings store, the
// asset cache, the scene list and the component types of every folder. The
// headless loop in main.cpp and the windowed mode both drive a Game.
//
//     Game game(options);      // opens the store, reads the scene list
//     game.Start();            // builds the start-up (or --scene) scene
//     while (...) game.Step(); // one frame each
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/AssetCache.h"
#include "platform/data/SceneManager.h"
#include "platform/runtime/World.h"

namespace platform {
class Audio;
class InstalledStore;
class SqliteSettingsStore;
}

struct GameOptions {
    /// Folder with scenes/, templates/ ...; empty: DefaultAssetsFolder().
    std::filesystem::path assets;
    /// Folder of the settings store; empty: the user's data folder.
    std::filesystem::path dataDir;
    /// Scene to start in; empty: the first scene of the scene list.
    std::string startScene;
    /// Seed of the shared random generator; unset keeps its fixed default.
    std::optional<std::uint32_t> seed;
    /// Seconds per frame of the headless loop.
    float frameTime = 1.0f / 60.0f;
    /// Print a line on stdout for every scene loaded.
    bool printSceneLoads = true;
    /// Play through the sound device (windowed play). Off: no device is
    /// opened and the audio service records its cues instead (headless,
    /// tests, --mute); a device that cannot be opened also falls back to that.
    bool audioDevice = false;
    /// Start from an empty store; the old one is kept beside it as
    /// `settings.db.before-new-game-<UTC time>`.
    bool newGame = false;
};

class Game {
public:
    /// Throws DataError (assets, scene list) or SettingsStoreError (data folder).
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Builds the start scene at once. Throws DataError when it cannot be loaded.
    void Start();
    /// Ends the run as quitting does: every scene object is destroyed (saving
    /// as it goes) and the store commits. False when progress could not be
    /// written (the store has logged why); the Game may only be destroyed then.
    bool Quit();
    /// One frame of the fixed frame time.
    void Step() { Step(options_.frameTime); }
    void Step(float frameTime);

    platform::World& GetWorld() { return world_; }
    platform::SceneManager& Scenes() { return *scenes_; }
    platform::AssetCache& Assets() { return assets_; }
    const GameOptions& Options() const { return options_; }
    /// The settings store of the data folder (the saved progress).
    platform::SqliteSettingsStore& Store();
    /// The audio service (the sound device, or a RecordingSink of the cues).
    platform::Audio& GetAudio() { return *audio_; }
    /// Writes the recorded cues, one line each (RecordingSink::Write), to
    /// `file`; false when the sound device played instead or on a write error.
    bool WriteSoundLog(const std::filesystem::path& file);
    /// Where progress is kept and what was found there, for the first line
    /// of a run: "data folder /home/p/.local/share/armybase: saved progress
    /// loaded (8 values in settings.db)".
    const std::string& ProgressLine() const { return progressLine_; }

    /// Registers the component and asset types of every folder (idempotent).
    static void RegisterAllTypes();
    /// $ARMYBASE_ASSETS when set, else the assets folder of the source tree.
    static std::filesystem::path DefaultAssetsFolder();

private:
    void OnSceneLoaded(const std::string& name, int index);
    void InstallServices();
    void InstallAudio();
    void OpenStore();

    GameOptions options_;
    platform::AssetCache assets_;  // outlives the world: objects point into it
    platform::World world_;
    std::unique_ptr<platform::InstalledStore> store_;
    std::unique_ptr<platform::SceneManager> scenes_;
    std::vector<std::shared_ptr<void>> services_;  // platform systems on world_
    platform::Audio* audio_ = nullptr;             // one of services_
    std::string progressLine_;
};
