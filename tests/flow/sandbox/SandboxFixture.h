#pragma once
// A headless run of the sandbox scene with its own data folder, driven by
// scripted input, and look-ups of the scene pieces the tests watch.
//
// scripts/road.json plays the whole road (money, factory zone, ammunition to
// the depot) for the command-line test; scripts/screenshot.json stages the
// picture of the sandbox: the player carrying ammunition beside the factory,
// with the watchtower's price, the money counter and the joystick in view:
//
//     xvfb-run -a armybase --scene Sandbox --data-dir /tmp/shot --frames 850
//         --input-script tests/flow/sandbox/scripts/screenshot.json --screenshot sandbox.png
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <glm/glm.hpp>

#include "app/Game.h"
#include "app/InputScript.h"
#include "platform/base/SettingsStore.h"
#include "platform/data/SceneBuilder.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"

namespace sandbox_tests {

constexpr float kFrame = 1.0f / 60.0f;

// Legs of the sandbox road for the joystick, from the player's start (0, 0, -4)
// at 5 units per second with the camera looking along +z. Each ends with the
// finger lifted, so the next one presses afresh.
constexpr const char* kToMoneyTable = R"([{"press": [-0.78, 0.62], "seconds": 0.77}, {"release": true}])";
constexpr const char* kToFactoryZone = R"([{"press": [1, 0.066], "seconds": 1.2}, {"release": true}])";
constexpr const char* kToTransferZone = R"([{"press": [0.098, 1], "seconds": 1.23}, {"release": true}])";
constexpr const char* kToDepot = R"([{"press": [-1, -0.014], "seconds": 1.42}, {"release": true}])";
constexpr const char* kFactoryZoneToFieldZone = R"([{"press": [-0.258, 0.966], "seconds": 2.32}, {"release": true}])";
constexpr const char* kStartToFieldZone = R"([{"press": [0, 1], "seconds": 2.8}, {"release": true}])";

/// A script under tests/flow/sandbox/scripts/.
inline std::filesystem::path ScriptPath(const std::string& name) {
    return std::filesystem::path(ARMYBASE_SOURCE_DIR) / "tests/flow/sandbox/scripts" / name;
}

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised names
        dataDir_ = std::filesystem::temp_directory_path() / ("armybase_sandbox_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir_);
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    /// Starts (or restarts, on the same data folder) the game in the sandbox.
    void StartGame() {
        game_.reset();  // the old run saves and commits before the new one opens the store
        GameOptions options;
        options.dataDir = dataDir_;
        options.startScene = "Sandbox";
        options.seed = 1;
        options.printSceneLoads = false;
        game_ = std::make_unique<Game>(options);
        game_->Start();
    }

    platform::World& World() { return game_->GetWorld(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (script_) script_->BeforeFrame(World(), kFrame);
            game_->Step(kFrame);
        }
    }
    /// Steps until the script has run its last step (and at most `maxFrames`).
    void RunScript(InputScript script, int maxFrames = 60 * 120) {
        script_ = std::make_unique<InputScript>(std::move(script));
        for (int i = 0; i < maxFrames && !script_->Done(); ++i) Step();
        EXPECT_TRUE(script_->Done()) << "script still running after " << maxFrames << " frames";
    }
    void RunScriptFile(const std::string& name) { RunScript(InputScript::Load(ScriptPath(name))); }
    void RunScriptText(const std::string& text) { RunScript(InputScript::Parse(text, "test script")); }

    platform::GameObject* Find(const std::string& name) {
        platform::GameObject* go = World().FindObject(name);
        EXPECT_NE(go, nullptr) << "no object named '" << name << "'";
        return go;
    }
    /// The object at `path` ("Ammo Factory/Shelf") below a top-level object.
    platform::GameObject* FindPath(const std::string& top, const std::string& below) {
        platform::GameObject* root = Find(top);
        if (!root) return nullptr;
        platform::GameObject* go = platform::FindBelow(root, below);
        EXPECT_NE(go, nullptr) << "no '" << below << "' under '" << top << "'";
        return go;
    }
    template <class T>
    T* Get(const std::string& name) {
        platform::GameObject* go = Find(name);
        T* c = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << "'" << name << "' has no such component";
        return c;
    }
    glm::vec3 PlayerPosition() { return Find("Player")->GetTransform()->Position(); }

    static platform::ISettingsStore& Store() { return *platform::ISettingsStore::Current(); }

    std::filesystem::path dataDir_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<InputScript> script_;
};

}  // namespace sandbox_tests
