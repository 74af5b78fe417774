/*
 * Sets up and tears down one run of the game around a single world. The constructor registers the
 * types, opens the settings store, installs the platform services and then creates the scene
 * manager; Start loads the first scene and Step advances the world. The services are kept alive by
 * services_, while the world and audio_ hold plain pointers to some of them, so the destructor
 * removes objects, provided pointers and services in a fixed order. Quit is the step before
 * destruction that tells whether progress reached the store.
 */
#include "app/Game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/MixerSink.h"
#include "platform/audio/RecordingSink.h"
#include "platform/audio/SoundEffect.h"
#include "platform/audio/Register.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/store/DataFolder.h"
#include "platform/store/InstallStore.h"

// Every folder's registration function, in one place.
#include "economy/Register.h"
#include "flow/Register.h"
#include "flow/SoundSettings.h"
#include "platform/camera/Register.h"
#include "platform/nav/Register.h"
#include "platform/physics/Register.h"
#include "platform/present/Register.h"
#include "platform/ui/Register.h"
#include "stacks/Register.h"
#include "units/Register.h"
#include "weapons/Register.h"
#include "battle/Register.h"

// The platform services a level needs.
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/store/DataFolder.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/Presentation.h"
#include "platform/ui/UiServices.h"

#ifndef ARMYBASE_SOURCE_DIR
// Used when the build does not define the source folder; the assets folder is then looked up
// relative to the working directory.
#define ARMYBASE_SOURCE_DIR "."
#endif

void Game::RegisterAllTypes() {
    platform::RegisterPhysicsComponents();
    platform::RegisterPresentComponents();
    platform::RegisterUiComponents();
    platform::RegisterCameraComponents();
    platform::RegisterNavComponents();
    platform::RegisterAudioTypes();
    RegisterStacksComponents();
    RegisterEconomyComponents();
    RegisterUnitsComponents();
    RegisterWeaponsComponents();
    RegisterBattleComponents();
    RegisterFlowComponents();
}

std::filesystem::path Game::DefaultAssetsFolder() {
    // A variable that is set but empty counts as unset, so it cannot turn into an empty path.
    if (const char* env = std::getenv("ARMYBASE_ASSETS"); env && *env) return env;
    return std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets";
}

// The initializer of assets_ reads options_, not the moved-from parameter. That works because
// options_ is declared before assets_ in the class; members are initialized in declaration order.
Game::Game(GameOptions options)
    : options_(std::move(options)),
      assets_(options_.assets.empty() ? DefaultAssetsFolder() : options_.assets) {
    RegisterAllTypes();
    platform::Log();  // the logger is made now, not at the first line written in play
    // Tests whether a seed was given, not its value, so 0 is a usable seed.
    if (options_.seed) platform::Random::Seed(*options_.seed);
    OpenStore();
    InstallServices();
    scenes_ = std::make_unique<platform::SceneManager>(world_, assets_);
    world_.Provide<platform::AssetCache>(&assets_);
    scenes_->SceneLoaded.Add<&Game::OnSceneLoaded>(this);
}

Game::~Game() {
    scenes_->SceneLoaded.Remove<&Game::OnSceneLoaded>(this);
    // Objects go first, while the store and the assets they use still exist.
    world_.DestroyAll();
    // The world outlives the services, so it must not keep a pointer to the analytics object that
    // is released with services_ below.
    world_.Provide<platform::AssetCache>(nullptr);
    world_.Provide<platform::AnalyticsSdk>(nullptr);
    // Services go before the world, newest first.
    while (!services_.empty()) services_.pop_back();
}

// Opens the store and composes progressLine_ from what was found. Exactly one of the four endings
// is chosen, and the note about an unreadable journal can follow whichever it was.
void Game::OpenStore() {
    const std::filesystem::path folder = options_.dataDir.empty() ? platform::DefaultDataFolder() : options_.dataDir;
    std::filesystem::path keptAs;
    // Must happen before InstallStore opens the folder, or the run would start with the old
    // progress. keptAs stays empty when there was nothing to set aside.
    if (options_.newGame) keptAs = platform::SqliteSettingsStore::SetAside(folder, "before-new-game");
    store_ = platform::InstallStore(&world_, folder);
    platform::SqliteSettingsStore& store = store_->Store();
    const std::string file = store.FilePath().filename().string();
    progressLine_ = "data folder " + folder.string() + ": ";
    // The order of the cases matters: a replaced unreadable file can also leave a store without
    // keys, so it is tested before the key count, or the player would just read that nothing was
    // saved yet.
    if (options_.newGame)
        progressLine_ += keptAs.empty() ? "new game (there was no saved progress)"
                                        : "new game, the old progress is kept as " + keptAs.filename().string();
    else if (!store.MovedAsidePath().empty())
        progressLine_ += "new game, the old " + file + " was unreadable and is kept as " +
                         store.MovedAsidePath().filename().string();
    else if (store.KeyCount() == 0)
        progressLine_ += "no saved progress yet, a new game";
    else
        progressLine_ += "saved progress loaded (" + std::to_string(store.KeyCount()) +
                         (store.KeyCount() == 1 ? " value in " : " values in ") + file + ")";
    if (!store.MovedAsideJournalPath().empty())
        progressLine_ += "; its journal was unreadable, the latest changes may be missing (kept as " +
                         store.MovedAsideJournalPath().filename().string() + ")";
}

// The objects must go before Commit, since what they save while being destroyed has to be part of
// it. Changes still pending afterwards mean the write failed, which gives false.
bool Game::Quit() {
    world_.DestroyAll();  // every object saves as it goes
    platform::SqliteSettingsStore& store = store_->Store();
    store.Commit();
    return store.PendingCount() == 0;
}

// Creates the services in the order in which they are stored; the destructor releases them in
// reverse, so a later service may rely on an earlier one for its whole life.
void Game::InstallServices() {
    auto physics = std::make_shared<platform::PhysicsWorld>(world_);
    // The project's collision layers; without the file every collider is on Default.
    if (std::filesystem::exists(assets_.Root() / platform::CollisionLayers::AssetPath))
        physics->SetLayers(assets_.Load<platform::CollisionLayers>(platform::CollisionLayers::AssetPath));
    // Stored as shared_ptr<void>, which still runs the destructor of the real type.
    services_.push_back(physics);
    services_.push_back(std::make_shared<platform::Navigation>(world_));
    services_.push_back(std::make_shared<platform::Presentation>(world_));
    services_.push_back(std::make_shared<platform::UiServices>(world_));
    services_.push_back(std::make_shared<platform::CameraRig>(world_));
    // Projectiles, impacts and explosions are taken from here and given back.
    services_.push_back(std::make_shared<platform::TemplatePool>(world_));
    InstallAudio();
    // Level reports go to analytics.jsonl next to the settings store.
    auto analytics = std::make_shared<platform::JsonLinesAnalytics>(
        options_.dataDir.empty() ? platform::DefaultDataFolder() : options_.dataDir);
    // The context is computed when asked for, not now. scenes_ is created after the services, so
    // until then the scene name is empty.
    analytics->SetContext([this] {
        return platform::AnalyticsSdk::Context{scenes_ ? scenes_->ActiveSceneName() : std::string(),
                                               world_.GetTime().time};
    });
    // Registered under the base type and as a plain pointer; ownership stays with services_.
    world_.Provide<platform::AnalyticsSdk>(analytics.get());
    services_.push_back(analytics);
    // Buttons on world-space canvases (over zones and soldiers) take presses
    // where the main camera shows them.
    if (auto* events = world_.Get<platform::EventSystem>())
        events->SetWorldProjector([this](const glm::vec3& point) {
            // The camera is looked up at each call, so the projector holds no pointer to a camera
            // that a scene change may have destroyed.
            platform::Camera* camera = platform::Camera::Main(world_);
            // A point this far off screen stands for "not visible", so no press lands on it.
            if (!camera) return glm::vec2(-1.0e9f);
            const glm::vec3 screen = camera->WorldToScreen(point);
            return screen.z > 0.0f ? glm::vec2(screen) : glm::vec2(-1.0e9f);  // behind the camera: nowhere
        });
}

// Chooses between two sinks: a MixerSink when a device is wanted and opens, otherwise a
// RecordingSink. A device that fails to open costs a warning, not the run; exceptions of other
// types still leave the constructor.
void Game::InstallAudio() {
    std::unique_ptr<platform::AudioSink> sink;
    if (options_.audioDevice) {
        try {
            sink = std::make_unique<platform::MixerSink>(platform::MixerSink::Options{assets_.Root() / "music"});
        } catch (const platform::AudioDeviceError& e) {
            platform::Log().warn("{}: the game plays without sound", e.what());
        }
    }
    // Only a mixing sink plays samples; one that records cues never renders them.
    platform::SoundEffect::SetRenderOnLoad(sink != nullptr);
    // Has to follow the render setting above, which reads a null sink as "no mixing"; after this
    // line sink is never null.
    if (!sink) sink = std::make_unique<platform::RecordingSink>(world_.GetTime());
    auto audio = std::make_shared<platform::Audio>(world_, std::move(sink));
    // The raw pointer is taken before the move below empties audio.
    audio_ = audio.get();
    services_.push_back(std::move(audio));
    SoundSettings::Apply(world_);
}

platform::SqliteSettingsStore& Game::Store() { return store_->Store(); }

// The cast gives null when a MixerSink is playing, and the function then returns before it creates
// or truncates the file.
bool Game::WriteSoundLog(const std::filesystem::path& file) {
    auto* recording = dynamic_cast<platform::RecordingSink*>(&audio_->Sink());
    if (!recording) return false;
    std::ofstream out(file);
    recording->Write(out);
    return static_cast<bool>(out);
}

void Game::Start() {
    const std::string& scene = options_.startScene.empty() ? scenes_->SceneNameAt(0) : options_.startScene;
    scenes_->LoadSceneNow(scene);
}

void Game::Step(float frameTime) { world_.Step(frameTime); }

void Game::OnSceneLoaded(const std::string& name, int index) {
    if (!options_.printSceneLoads) return;
    std::printf("scene %s loaded (build index %d) at frame %llu, %.3f s\n", name.c_str(), index,
                static_cast<unsigned long long>(world_.GetTime().frameCount), world_.GetTime().time);
    // Flushed so that the line shows at once even when stdout is a pipe or a file, where output is
    // normally held back in a buffer.
    std::fflush(stdout);
}
