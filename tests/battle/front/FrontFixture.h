/*
 * Builds a small front from code and JSON snippets and lets a test drive it by hand. A test calls
 * Build first, since it sets the pointers the helpers use; it creates and links the objects, hooks
 * up listeners and wakes the scene last. From there WaitForSpawns lets a wave arrive,
 * KillAllSpawned clears it, which makes the offensive ask for a capture, and Capture takes the
 * player through the countdown. What happens on the way is gathered in spawned, squadMoves,
 * finished and needCapture, which grow over the whole test and are not reset between waves.
 */
#pragma once
// A whole front built in code, without soldiers that fight: the enemy
// spawner (pool of 3, waves of 3 and 2, 2 s pause), enemy lines E0 and E1,
// friendly lines F0 (captured), F1 and the finish line FF, the reload queue,
// the offensive, capture points for F1 (index 1) and FF (index 2) with their
// views (4 pieces each) and markers, the player with a wallet, and the
// finish sequence with a base camera and a base of two explosion points.
// Enemies are killed by the test (a hit of 1000, then hidden).
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/BarricadeSwitcher.h"
#include "battle/BotPlacement.h"
#include "battle/CaptureView.h"
#include "battle/CharacterPosition.h"
#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "battle/OffensiveSystem.h"
#include "battle/TranchCapture.h"
#include "battle/support/BattleScene.h"
#include "economy/CurrencyHolder.h"
#include "economy/SoftCurrencyHolderTrigger.h"
#include "model/saved/MemoryStore.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/present/ParticleEffect.h"
#include "platform/ui/Image.h"
#include "weapons/BaseDestruction.h"
#include "weapons/ReloadQueue.h"

namespace front_testing {

using namespace battle_testing;
using Velmor::IdleGame::BotPlacement;
using Velmor::IdleGame::CharacterPosition;
using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::SoftCurrencyHolder;

struct FrontOptions {
    /// Friendly lines given to the offensive (a shorter list is broken data).
    int friendlyLines = 2;
    int partsPerCapture = 4;
};

class FrontFixture : public ::testing::Test {
protected:
    // Everything goes while the rig and the store still exist.
    ~FrontFixture() override { s.world.DestroyAll(); }

    // Each JSON ref is the path of an object made earlier in the build, so new parts belong after
    // what they refer to. Meant to run once per test, as a second run would give two objects the
    // same path.
    void Build(FrontOptions o = {}) {
        s.Object("SpawnZone", {0, 0, 40});
        s.Object("Container");
        s.Object("Steering", {0, 0, 0});
        Line("E0", 20, false);
        Line("E1", 30, false);
        Line("F0", 0, true);
        Line("F1", 10, false);
        Line("FF", 25, false);
        auto* queue = s.Object("Queue", {-10, 0, 0});
        s.Add<CharacterPosition>(s.Object("Spot", {-10, 0, 0}, queue));
        s.Object("Wait0", {-10, 0, -1}, queue);
        reloadQueue = s.Add<ReloadQueue>(queue, R"({"_reloadPosition": {"ref": "Queue/Spot"},
            "_queuePositions": [{"ref": "Queue/Wait0"}]})");
        // An unfinished JSON object: it stops before the squad's count, and the places that use it
        // add the number and the closing brace, as in 3}.
        const std::string infantry = R"({"_label": "rifles", "_enemy": {"asset": "test/templates/TestEnemy.json"}, "_squadCount": )";
        // The pool holds 3 but the two waves send 3 + 2 = 5, so wave 1 has to use enemies that
        // wave 0 has given back.
        spawner = s.Add<EnemySpawner>(s.Object("Spawner"), R"({"_allSpawnedEnemies": [)" + infantry + R"(3}],
            "_enemyWaves": [{"_waveIndex": 0, "_enemySquads": [)" + infantry + R"(3}]},
                            {"_waveIndex": 1, "_enemySquads": [)" + infantry + R"(2}]}],
            "_container": {"ref": "Container"}, "_timeBetweenSpawn": 2, "_spawnZone": {"ref": "SpawnZone"},
            "_steeringTarget": {"ref": "Steering"}})");
        std::string friendly = R"([{"ref": "F0"})";
        // With friendlyLines at 1, F1 is left out of this list alone; the line itself and its
        // capture point are still built. Values above 2 add nothing more.
        if (o.friendlyLines > 1) friendly += R"(, {"ref": "F1"})";
        friendly += "]";
        offensive = s.Add<OffensiveSystem>(s.Object("Offensive"), R"({"_enemySpawner": {"ref": "Spawner"},
            "_friendlyBotReloadQueue": {"ref": "Queue"}, "_enemyBotPlacements": [{"ref": "E0"}, {"ref": "E1"}],
            "_friendlyBotPlacements": )" + friendly + R"(, "_finishPlacement": {"ref": "FF"}})");
        capture1 = CapturePoint("Capture1", "F1", 1, {0, 0, 10}, o.partsPerCapture);
        captureFinish = CapturePoint("CaptureFinish", "FF", 2, {0, 0, 25}, o.partsPerCapture);
        BuildPlayer();
        BuildFinish();
        BuildSwitcher();
        // Before waking: the offensive sends the squad to the first line as it wakes.
        spawner->EnemySpawned.Add(this, [this](Enemy* e) { spawned.push_back(e); });
        offensive->NeedCapture.Add(this, [this] { ++needCapture; });
        // Placement() is read while the event is raised, so each entry is the line the squad was
        // sent to at that moment.
        reloadQueue->SquadOffensiving.Add(this, [this] { squadMoves.push_back(reloadQueue->Placement()); });
        s.Wake();
    }

    // Makes a line with three positions side by side at x = -1, 0 and 1. They are named P0 to P2
    // in every line, so the refs carry the line's name as well: F0/P0, F0/P1, F0/P2.
    BotPlacement* Line(const std::string& name, float z, bool captured) {
        auto* line = s.Object(name, {0, 0, z});
        std::string refs;
        for (int i = 0; i < 3; ++i) {
            const std::string p = "P" + std::to_string(i);
            s.Add<CharacterPosition>(s.Object(p, {float(i) - 1.0f, 0, z}, line));
            refs += (i ? ", " : "") + std::string(R"({"ref": ")") + name + "/" + p + R"("})";
        }
        auto* placement = s.Add<BotPlacement>(line, R"({"_positions": [)" + refs + R"(], "_capturedOnAwake": )" +
                                                        (captured ? "true" : "false") + "}");
        lines[name] = placement;
        return placement;
    }

    // Makes the point, its view and its marker as three separate objects tied together by name:
    // Capture1, Capture1View, Capture1Marker. Tests look them up by these names, so the suffixes
    // must stay. The trigger is added before the capture that refers to it.
    TranchCapture* CapturePoint(const std::string& name, const std::string& line, int index, glm::vec3 at, int parts) {
        auto* point = s.Object(name, at);
        point->AddComponent<platform::BoxCollider>()->SetSize({2, 2, 2});
        s.Add<Velmor::IdleGame::SoftCurrencyHolderTrigger>(point);
        auto* capture = s.Add<TranchCapture>(point, R"({"_offensiveSystem": {"ref": "Offensive"}, "_placement": {"ref": ")" +
                                                        line + R"("}, "_trigger": {"ref": ")" + name +
                                                        R"("}, "_captureDelay": 2, "_index": )" + std::to_string(index) + "}");
        auto* view = s.Object(name + "View", at);
        std::string refs;
        // With parts at 0 the loop adds nothing and _parts becomes an empty list, which is still
        // valid JSON.
        for (int i = 0; i < parts; ++i) {
            const std::string part = "Part" + std::to_string(i);
            s.Add<TranchPart>(s.Object(part, at + glm::vec3(float(i), 0, 0), view));
            refs += (i ? ", " : "") + std::string(R"({"ref": ")") + name + "View/" + part + R"("})";
        }
        s.Add<platform::ParticleEffect>(s.Object("Dust", at, view));
        s.Add<CaptureView>(view, R"({"_capture": {"ref": ")" + name + R"("}, "_parts": [)" + refs +
                                     R"(], "_particles": [{"ref": ")" + name + R"(View/Dust"}]})");
        auto* marker = s.Object(name + "Marker", at + glm::vec3(0, 3, 0));
        marker->GetTransform()->SetLocalScale(glm::vec3(2.0f));
        s.Add<platform::Image>(marker, R"({"_type": 1, "_fillAmount": 0})");
        s.Object("Pulse", {}, marker);
        s.Add<CaptureImage>(marker, R"({"_image": {"ref": ")" + name + R"(Marker"}, "_capture": {"ref": ")" + name +
                                        R"(View"}, "_targetImage": {"ref": ")" + name + R"(Marker/Pulse"}})");
        return capture;
    }

    /// Capture point 1 shows "Opened" (hidden until then) and hides "Closed".
    void BuildSwitcher() {
        s.Object("Opened")->SetActive(false);
        s.Object("Closed");
        s.Add<platform::ParticleEffect>(s.Object("Cheer"));
        s.Add<BarricadeSwitcher>(s.Object("Switcher"), R"({"_barricades": [{"_openedElement": [{"ref": "Opened"}],
            "_openedEffects": [{"ref": "Cheer"}], "_closedEnelement": [{"ref": "Closed"}], "_closedEffects": [],
            "_tranchCapture": {"ref": "Capture1"}}]})");
    }

    void BuildPlayer() {
        // Starts out of reach of both points, so no stay begins until a test calls StandIn.
        auto* go = s.Object("Player", kFarAway);
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.3f);
        player = s.Add<SoftCurrencyHolder>(go);
    }

    void BuildFinish() {
        auto* base = s.Object("Base", {0, 0, 50});
        for (int i = 0; i < 2; ++i) {
            const std::string p = "Point" + std::to_string(i);
            auto* point = s.Object(p, {float(i), 2, 50}, base);
            s.Add<platform::ParticleEffect>(s.Object("Blast", {}, point));
            s.Add<Explosion>(point, R"({"_explosion": {"ref": "Base/)" + p + R"(/Blast"}})");
        }
        s.Add<BaseDestruction>(base);
        baseCamera = s.Add<platform::VirtualCamera>(s.Object("BaseCamera", {0, 10, 30}), R"({"Priority": 1})");
        finish = s.Add<FinishScene>(s.Object("Finish"), R"({"_spawner": {"ref": "Spawner"},
            "_camera": {"ref": "BaseCamera"}, "_baseDestruction": {"ref": "Base"}, "_capture": {"ref": "CaptureFinish"}})");
        finish->Finished.Add(this, [this](int n) { finished.push_back(n); });
    }

    /// Kills and hides every living enemy spawned so far.
    void KillAllSpawned() {
        // A pooled enemy can be in the list twice, and dead ones from earlier waves stay in it;
        // the active check skips those already hidden. The wave is cleared inside the last kill,
        // so its results can be checked without running a frame.
        for (Enemy* e : spawned)
            if (e->GetGameObject()->ActiveSelf()) BattleScene::KillAndHide(e);
    }
    /// Runs until `n` enemies of the current wave are out (at most 10 s).
    void WaitForSpawns(std::size_t n) {
        // Counts since Build, earlier waves included: wave 1 is waited for with 3 + 2 = 5. Three
        // spawns 2 s apart take about 6 s, well inside the limit.
        ASSERT_TRUE(s.StepUntil([&] { return spawned.size() >= n; }, 10.0f)) << spawned.size() << " spawned";
    }
    // Moves the player but runs no frame; the point sees the entry in a later physics step, so the
    // caller has to step.
    void StandIn(TranchCapture* point) { s.Place(player, point->GetTransform()->Position()); }
    void StepOut() { s.Leave(player); }
    // Needs a point that has been requested, since a dormant one does not count and the wait would
    // fail after 5 s. The two frames at the end let the step out be seen.
    void Capture(TranchCapture* point) {
        StandIn(point);
        ASSERT_TRUE(s.StepUntil([&] { return point->GetState() == TranchCapture::State::Captured; }, 5.0f));
        StepOut();
        s.Frames(2);
    }

    MemoryStore store;  // outlives the scene: the wallet saves when it goes
    BattleScene s;
    // Takes s.world, so it has to stay declared below s.
    platform::CameraRig rig{s.world};
    std::map<std::string, BotPlacement*> lines;
    // This pointer and those below are null until Build and belong to the scene, which destroys
    // what they point to.
    EnemySpawner* spawner = nullptr;
    OffensiveSystem* offensive = nullptr;
    ReloadQueue* reloadQueue = nullptr;
    TranchCapture* capture1 = nullptr;
    TranchCapture* captureFinish = nullptr;
    SoftCurrencyHolder* player = nullptr;
    platform::VirtualCamera* baseCamera = nullptr;
    FinishScene* finish = nullptr;
    std::vector<Enemy*> spawned;
    std::vector<BotPlacement*> squadMoves;
    std::vector<int> finished;
    int needCapture = 0;
};

}  // namespace front_testing
