#include "app/Game.h"

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/Random.h"
#include "platform/store/InstallStore.h"

// Every folder's registration function, in one place. A folder's header is
// only included once that folder has one.
#include "flow/Register.h"
#if __has_include("stacks/Register.h")
#include "stacks/Register.h"
#define ARMYBASE_HAS_STACKS 1
#endif
#if __has_include("economy/Register.h")
#include "economy/Register.h"
#define ARMYBASE_HAS_ECONOMY 1
#endif
#if __has_include("units/Register.h")
#include "units/Register.h"
#define ARMYBASE_HAS_UNITS 1
#endif
#if __has_include("weapons/Register.h")
#include "weapons/Register.h"
#define ARMYBASE_HAS_WEAPONS 1
#endif
#if __has_include("battle/Register.h")
#include "battle/Register.h"
#define ARMYBASE_HAS_BATTLE 1
#endif
#if __has_include("platform/nav/Register.h")
#include "platform/nav/Register.h"
#define ARMYBASE_HAS_NAV 1
#endif

#if __has_include("platform/physics/Register.h")
#include "platform/physics/Register.h"
#define ARMYBASE_HAS_PHYSICS 1
#endif
#if __has_include("platform/present/Register.h")
#include "platform/present/Register.h"
#define ARMYBASE_HAS_PRESENT 1
#endif
#if __has_include("platform/ui/Register.h")
#include "platform/ui/Register.h"
#define ARMYBASE_HAS_UI 1
#endif
#if __has_include("platform/camera/Register.h")
#include "platform/camera/Register.h"
#define ARMYBASE_HAS_CAMERA 1
#endif

// The platform services a level needs (physics, navigation, tweens and
// renderers, UI, camera rig), each as soon as its folder provides it.
#if __has_include("platform/physics/PhysicsWorld.h")
#include "platform/physics/PhysicsWorld.h"
#define ARMYBASE_HAS_PHYSICSWORLD 1
#endif
#if __has_include("platform/nav/Navigation.h")
#include "platform/nav/Navigation.h"
#define ARMYBASE_HAS_NAVIGATION 1
#endif
#if __has_include("platform/present/Presentation.h")
#include "platform/present/Presentation.h"
#define ARMYBASE_HAS_PRESENTATION 1
#endif
#if __has_include("platform/ui/UiServices.h")
#include "platform/ui/UiServices.h"
#define ARMYBASE_HAS_UISERVICES 1
#endif
#if __has_include("platform/camera/CameraRig.h")
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#define ARMYBASE_HAS_CAMERARIG 1
#endif

#ifndef ARMYBASE_SOURCE_DIR
#define ARMYBASE_SOURCE_DIR "."
#endif

void Game::RegisterAllTypes() {
#ifdef ARMYBASE_HAS_PHYSICS
    platform::RegisterPhysicsComponents();
#endif
#ifdef ARMYBASE_HAS_PRESENT
    platform::RegisterPresentComponents();
#endif
#ifdef ARMYBASE_HAS_UI
    platform::RegisterUiComponents();
#endif
#ifdef ARMYBASE_HAS_CAMERA
    platform::RegisterCameraComponents();
#endif
#ifdef ARMYBASE_HAS_NAV
    platform::RegisterNavComponents();
#endif
#ifdef ARMYBASE_HAS_STACKS
    RegisterStacksComponents();
#endif
#ifdef ARMYBASE_HAS_ECONOMY
    RegisterEconomyComponents();
#endif
#ifdef ARMYBASE_HAS_UNITS
    RegisterUnitsComponents();
#endif
#ifdef ARMYBASE_HAS_WEAPONS
    RegisterWeaponsComponents();
#endif
#ifdef ARMYBASE_HAS_BATTLE
    RegisterBattleComponents();
#endif
    RegisterFlowComponents();
}

std::filesystem::path Game::DefaultAssetsFolder() {
    if (const char* env = std::getenv("ARMYBASE_ASSETS"); env && *env) return env;
    return std::filesystem::path(ARMYBASE_SOURCE_DIR) / "assets";
}

Game::Game(GameOptions options)
    : options_(std::move(options)),
      assets_(options_.assets.empty() ? DefaultAssetsFolder() : options_.assets) {
    RegisterAllTypes();
    if (options_.seed) platform::Random::Seed(*options_.seed);
    store_ = platform::InstallStore(&world_, options_.dataDir);
    InstallServices();
    scenes_ = std::make_unique<platform::SceneManager>(world_, assets_);
    world_.Provide<platform::AssetCache>(&assets_);
    scenes_->SceneLoaded.Add<&Game::OnSceneLoaded>(this);
}

Game::~Game() {
    scenes_->SceneLoaded.Remove<&Game::OnSceneLoaded>(this);
    // Objects go first, while the store and the assets they use still exist.
    world_.DestroyAll();
    world_.Provide<platform::AssetCache>(nullptr);
    // Services go before the world, newest first.
    while (!services_.empty()) services_.pop_back();
}

void Game::InstallServices() {
#ifdef ARMYBASE_HAS_PHYSICSWORLD
    services_.push_back(std::make_shared<platform::PhysicsWorld>(world_));
#endif
#ifdef ARMYBASE_HAS_NAVIGATION
    services_.push_back(std::make_shared<platform::Navigation>(world_));
#endif
#ifdef ARMYBASE_HAS_PRESENTATION
    services_.push_back(std::make_shared<platform::Presentation>(world_));
#endif
#ifdef ARMYBASE_HAS_UISERVICES
    services_.push_back(std::make_shared<platform::UiServices>(world_));
#endif
#ifdef ARMYBASE_HAS_CAMERARIG
    services_.push_back(std::make_shared<platform::CameraRig>(world_));
#endif
#if defined(ARMYBASE_HAS_UISERVICES) && defined(ARMYBASE_HAS_CAMERARIG)
    // Buttons on world-space canvases (over zones and soldiers) take presses
    // where the main camera shows them.
    if (auto* events = world_.Get<platform::EventSystem>())
        events->SetWorldProjector([this](const glm::vec3& point) {
            platform::Camera* camera = platform::Camera::Main(world_);
            if (!camera) return glm::vec2(-1.0e9f);
            const glm::vec3 screen = camera->WorldToScreen(point);
            return screen.z > 0.0f ? glm::vec2(screen) : glm::vec2(-1.0e9f);  // behind the camera: nowhere
        });
#endif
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
    std::fflush(stdout);
}
