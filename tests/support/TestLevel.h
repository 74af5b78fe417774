#pragma once
// A small level for component tests: a scene file written to a scratch assets
// folder, loaded the way a level is (one load batch, then the scene-loaded
// notice that bakes the navmesh), into a world with the platform services the
// app installs (settings store, physics, navigation, tweens, UI, camera rig).
//
//     TestFolders dirs("buyzones");            // fresh scratch folders
//     dirs.WriteAsset("scenes/Test.json", R"({"objects": [...]})");
//     TestLevel level(dirs);                   // store opened in dirs.data
//     level.Load("scenes/Test.json");
//     level.Frames(60);
//
// A second TestLevel on the same folders is a restart of the game: it opens
// the same SQLite store, so whatever the first one saved is loaded again.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/Register.h"
#include "economy/Register.h"
#include "flow/Register.h"
#include "platform/camera/CameraRig.h"
#include "platform/audio/Register.h"
#include "platform/camera/Register.h"
#include "platform/data/AssetCache.h"
#include "platform/data/SceneFile.h"
#include "platform/nav/Navigation.h"
#include "platform/nav/Register.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Register.h"
#include "platform/present/Presentation.h"
#include "platform/present/Register.h"
#include "platform/runtime/World.h"
#include "platform/store/InstallStore.h"
#include "platform/ui/Register.h"
#include "platform/ui/UiServices.h"
#include "stacks/Register.h"
#include "units/Register.h"
#include "weapons/Register.h"

namespace testlevel {

constexpr float kFrame = 1.0f / 60.0f;

/// Scratch assets and data folders, emptied when made and removed when done.
struct TestFolders {
    std::filesystem::path root, assets, data;

    explicit TestFolders(const std::string& name) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
        for (char& c : test)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("armybase-" + name + "-" + test);
        std::filesystem::remove_all(root);
        assets = root / "assets";
        data = root / "data";
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "templates");
        std::filesystem::create_directories(data);
    }
    ~TestFolders() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void WriteAsset(const std::string& path, const std::string& text) const {
        std::ofstream(assets / path) << text;
    }
};

/// Every component type the test scenes use, by name.
inline void RegisterTypes() {
    platform::RegisterAudioTypes();
    platform::RegisterPhysicsComponents();
    platform::RegisterPresentComponents();
    platform::RegisterUiComponents();
    platform::RegisterCameraComponents();
    platform::RegisterNavComponents();
    RegisterStacksComponents();
    RegisterEconomyComponents();
    RegisterUnitsComponents();
    RegisterWeaponsComponents();
    RegisterBattleComponents();
    RegisterFlowComponents();
}

class TestLevel {
public:
    explicit TestLevel(const TestFolders& dirs) : assets(dirs.assets) {
        RegisterTypes();
        store = platform::InstallStore(&world, dirs.data);
    }
    ~TestLevel() {
        // Objects go first, while the store and the services they use exist.
        world.DestroyAll();
    }

    /// Loads a scene file of the scratch assets folder as a level.
    void Load(const std::string& path) {
        platform::LoadSceneFile(world, assets, path);
        world.NotifySceneLoaded();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    platform::GameObject* Find(const std::string& name) const {
        platform::GameObject* go = world.FindObject(name);
        EXPECT_NE(go, nullptr) << "no object '" << name << "' in the test scene";
        return go;
    }
    template <class T>
    T* Get(const std::string& name) const {
        platform::GameObject* go = Find(name);
        T* c = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << "'" << name << "' has no such component";
        return c;
    }
    void Place(const std::string& name, glm::vec3 position) { Find(name)->GetTransform()->SetPosition(position); }

    platform::AssetCache assets;
    platform::World world;
    std::unique_ptr<platform::InstalledStore> store;
    platform::PhysicsWorld physics{world};
    platform::Navigation navigation{world};
    platform::Presentation presentation{world};
    platform::UiServices ui{world};
    platform::CameraRig cameraRig{world};
};

}  // namespace testlevel
