#pragma once
// A small base for the upgrade tests: the player (a wallet on a collider),
// a barrack (a spawner training a bare soldier template) with its upgrade
// station next to it, the player's own station, and the upgrade panel with
// the joystick on a screen canvas. The tuning asset is written to the scratch
// assets folder, so each test states the numbers it relies on.
//
//     UpgradeLevel t;                   // fresh scratch folders
//     t.Open(Scene(), 200);             // wallet of 200, then load
//     t.WaitForBarrackTrigger();        // the barrack station listens after 3 s
//     t.StepOn("Barrack Station");      // stands there for the interaction delay
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/FriendlyBotSpawner.h"
#include "battle/Register.h"
#include "economy/BarrackUpgrader.h"
#include "economy/CurrencyHolder.h"
#include "economy/PlayerUpgrader.h"
#include "platform/data/SceneBuilder.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Text.h"
#include "support/LogLines.h"
#include "support/TestLevel.h"
#include "units/Register.h"

namespace upgrades_testing {

using testlevel::TestFolders;
using testlevel::TestLevel;

inline std::string Replace(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

/// Barrack speed: 5 s at level 1, one second less per level, prices 150, 300,
/// 500 (and the top level's 0). Infantry capacity: 3 soldiers, one more per
/// level, prices 100, 200. Player: speed 4 (+1), capacity 5 (+2), one price
/// list for both.
inline const char* kDataBase = R"({"type": "BarcakDataBase", "fields": {
    "_barackSniper": {"_value": 2, "_level": 1, "_cost": [120, 240, 0], "_deltaCost": 0, "_deltaValue": 1, "_maxLevel": 3},
    "_barackMachineGun": {"_value": 3, "_level": 1, "_cost": [100, 200, 0], "_deltaCost": 0, "_deltaValue": 1, "_maxLevel": 3},
    "_barackGranade": {"_value": 1, "_level": 2, "_cost": [300, 0], "_deltaCost": 5, "_deltaValue": 1, "_maxLevel": 2},
    "_barackSpeed": {"_value": 5, "_level": 1, "_cost": [150, 300, 500, 0], "_deltaCost": 0, "_deltaValue": -1, "_maxLevel": 4},
    "_startPlayerSpeed": 4, "_startPlayerCapacity": 5, "_deltaPlayerSpeed": 1, "_deltaPlayerCapacity": 2,
    "_maxPlayerSpeedLevel": 3, "_maxPlayerCapacityLevel": 4, "_startPlayerCost": [50, 80, 130, 0], "_deltaPlayerCost": 7}})";

/// A soldier as bare as the spawner allows: the hub and its health.
inline std::string SoldierTemplate(int troopsType) {
    return R"({"name": "Soldier", "components": [{"type": "Health", "fields": {"_health": 10}},
               {"type": "FriendlyBot", "fields": {"_troopsType": )" +
           std::to_string(troopsType) + "}}]}";
}

/// Stage references of the barrack's building stages (6 objects exist).
inline std::string Stages(int count) {
    std::string refs;
    for (int i = 0; i < count; ++i)
        refs += (i ? ", " : "") + std::string(R"({"ref": "Barrack Look/Stage )") + std::to_string(i) + "\"}";
    return refs;
}

/// `stages`: how many of the six stage objects the building stage lists.
inline std::string Scene(int barrackId = 4, int playerId = 9, int stages = 6) {
    return Replace(R"({"objects": [
        {"name": "Main Camera", "transform": {"position": [0, 10, -10]}, "components": [{"type": "Camera"}]},
        {"name": "Player", "transform": {"position": [30, 0, 0]}, "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.25}},
            {"type": "SoftCurrencyHolder"},
            {"type": "NavMeshAgent", "fields": {"speed": 1, "acceleration": 0, "angularSpeed": 0}},
            {"type": "BodyMovement", "fields": {"_input": {"ref": "Screen/Joystick"}}},
            {"type": "PlayerStackPresenter", "fields": {"_capacity": 1}},
            {"type": "PlayerStackPresenter", "fields": {"_capacity": 2}}]},
        {"name": "Ground", "components": [{"type": "NavMeshSurface", "fields": {"size": [80, 0, 80]}}]},
        {"name": "Barrack", "transform": {"position": [0, 0, 10]}, "components": [
            {"type": "FriendlyBotSpawner", "fields": {"_soldierTemplate": {"asset": "templates/Soldier.json"},
                "_container": {"ref": "Barrack"}, "_spawnZone": {"ref": "Barrack"}}}]},
        {"name": "Barrack Station", "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
            {"type": "SoftCurrencyHolderTrigger"},
            {"type": "BarrackUpgrader", "fields": {"Trigger": {"ref": "Barrack Station"}, "ID": $BARRACK_ID,
                "DataBase": {"asset": "settings/BarcakDataBase.json"}, "_spawner": {"ref": "Barrack"}}}]},
        {"name": "Player Station", "transform": {"position": [10, 0, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
            {"type": "SoftCurrencyHolderTrigger"},
            {"type": "PlayerUpgrader", "fields": {"Trigger": {"ref": "Player Station"}, "ID": $PLAYER_ID,
                "DataBase": {"asset": "settings/BarcakDataBase.json"}, "_movement": {"ref": "Player"}}}]},
        {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 0.3]}},
                {"type": "Joystick", "fields": {"_handleRadius": 100, "_deadZone": 0.1}}]},
            {"name": "Panel", "components": [
                {"type": "RectTransform", "fields": {"_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5], "_sizeDelta": [800, 600]}},
                {"type": "UpgraderUIAnimations", "fields": {"_firstDelay": 0.2, "_secondDelay": 0.1, "_maxScale": 1.2}},
                {"type": "BarackUpgraderUi", "fields": {
                    "_upgraders": [{"ref": "Barrack Station"}, {"ref": "Player Station"}],
                    "_animations": {"ref": "Screen/Panel"}, "_joystick": {"ref": "Screen/Joystick"},
                    "_speed": {"ref": "Screen/Panel/Speed"}, "_capacity": {"ref": "Screen/Panel/Capacity"},
                    "_quitButton": {"ref": "Screen/Panel/Quit"}}}],
             "children": [
                {"name": "Speed", "components": [
                    {"type": "RectTransform", "fields": {"_anchorMin": [0, 0.55], "_anchorMax": [1, 1]}},
                    {"type": "Image"}, {"type": "Button"},
                    {"type": "UpgradeButton", "fields": {"_button": {"ref": "Screen/Panel/Speed"},
                        "_levelText": {"ref": "Screen/Panel/Speed/Level"}, "_costText": {"ref": "Screen/Panel/Speed/Cost"}}}],
                 "children": [{"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                              {"name": "Cost", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                {"name": "Capacity", "components": [
                    {"type": "RectTransform", "fields": {"_anchorMin": [0, 0.1], "_anchorMax": [1, 0.5]}},
                    {"type": "Image"}, {"type": "Button"},
                    {"type": "UpgradeButton", "fields": {"_button": {"ref": "Screen/Panel/Capacity"},
                        "_levelText": {"ref": "Screen/Panel/Capacity/Level"}, "_costText": {"ref": "Screen/Panel/Capacity/Cost"}}}],
                 "children": [{"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                              {"name": "Cost", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                {"name": "Quit", "components": [
                    {"type": "RectTransform", "fields": {"_anchorMin": [0.4, 0], "_anchorMax": [0.6, 0.1]}},
                    {"type": "Image"}, {"type": "Button"}]}]}]},
        {"name": "Barrack Look", "components": [{"type": "UpgradeLevels", "fields": {"_upgrader": {"ref": "Barrack Station"},
            "_levels": [$STAGES]}}],
         "children": [{"name": "Stage 0"}, {"name": "Stage 1"}, {"name": "Stage 2"}, {"name": "Stage 3"},
                      {"name": "Stage 4"}, {"name": "Stage 5"}]},
        {"name": "Counter", "components": [{"type": "Text"},
            {"type": "BarackSoldiersInfo", "fields": {"_friendlyBotSpawner": {"ref": "Barrack"}, "_soldiersCountText": {"ref": "Counter"}}}]}
    ]})",
                   {{"$BARRACK_ID", std::to_string(barrackId)},
                    {"$PLAYER_ID", std::to_string(playerId)},
                    {"$STAGES", Stages(stages)}});
}

class UpgradeLevel {
public:
    TestFolders dirs{"upgrades"};
    std::unique_ptr<TestLevel> level;
    testsupport::LogLines log;

    UpgradeLevel() {
        RegisterUnitsComponents();
        RegisterBattleComponents();
        std::filesystem::create_directories(dirs.assets / "settings");
        dirs.WriteAsset("settings/BarcakDataBase.json", kDataBase);
        dirs.WriteAsset("templates/Soldier.json", SoldierTemplate(0));
    }

    /// Loads `scene` on the store as an earlier run left it; a wallet ≥ 0 is
    /// stored first. Runs one frame, so every station has pushed its values.
    void Open(const std::string& scene, int wallet = -1) {
        dirs.WriteAsset("scenes/Test.json", scene);
        level.reset();
        level = std::make_unique<TestLevel>(dirs);
        if (wallet >= 0) Store().SetString("SoftCurrency", R"({"_value":)" + std::to_string(wallet) + "}");
        level->Load("scenes/Test.json");
        level->Frames(1);
    }
    /// A restart of the game: the same store, a fresh world and scene.
    void Restart(const std::string& scene) { Open(scene); }

    platform::ISettingsStore& Store() { return level->store->Store(); }
    BarrackUpgrader* Barrack() { return level->Get<BarrackUpgrader>("Barrack Station"); }
    PlayerUpgrader* PlayerStation() { return level->Get<PlayerUpgrader>("Player Station"); }
    FriendlyBotSpawner* Spawner() { return level->Get<FriendlyBotSpawner>("Barrack"); }
    Velmor::IdleGame::SoftCurrencyHolder* Wallet() { return level->Get<Velmor::IdleGame::SoftCurrencyHolder>("Player"); }

    /// The barrack station starts listening 3 s after it is enabled.
    void WaitForBarrackTrigger() { level->Frames(190); }
    /// Puts the player there at once (through its agent, which would
    /// otherwise keep walking from where it was).
    void Place(glm::vec3 at) {
        auto* agent = level->Get<platform::NavMeshAgent>("Player");
        if (!agent || !agent->Warp(at)) level->Place("Player", at);
        if (agent) agent->ResetPath();  // a kept destination would walk it back
    }
    glm::vec3 At(const std::string& station) { return level->Find(station)->GetTransform()->Position(); }
    /// Moves the player onto the station and waits out its interaction delay.
    void StepOn(const std::string& station) {
        Place(At(station));
        level->Frames(40);
    }
    /// A text of the panel by its path below the panel ("Speed/Level").
    std::string PanelText(const std::string& path) {
        platform::GameObject* go = platform::FindBelow(level->Find("Panel"), path);
        platform::Text* text = go ? go->GetComponent<platform::Text>() : nullptr;
        return text ? text->GetText() : "(no text " + path + ")";
    }
    void StepOff() {
        Place({30, 0, 0});
        level->Frames(2);
    }
};

}  // namespace upgrades_testing
