#pragma once
// The first level in the real game, headless, on a fresh data folder, with a
// pilot at the joystick and a recorder of what the tutorial shows: every
// change of the arrow's target and of the raised camera, with its frame.
//
// `PlayBattle` is a plain player's routine for the rest of the level: capture
// the trench that is asked for, heal the wounded, keep the reload area
// stocked, collect the cash table and buy what the wallet affords.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Level1Pilot.h"
#include "battle/EnemySpawner.h"
#include "battle/FinishScene.h"
#include "battle/TranchCapture.h"
#include "flow/ArrowPointer.h"
#include "flow/BodyMovement.h"
#include "flow/Tutorial.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/Transform.h"
#include "stacks/StackPresenter.h"
#include "support/HeadlessGame.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/Barricade.h"
#include "economy/BuyZonePresenter.h"
#include "model/BuyZone.h"

namespace level1_tests {

/// The events of analytics.jsonl in `dataDir` as "level_start Level_1", one an entry.
inline std::vector<std::string> Reported(const std::filesystem::path& dataDir) {
    std::vector<std::string> events;
    std::ifstream in(dataDir / platform::JsonLinesAnalytics::kFileName);
    for (std::string line; std::getline(in, line);) {
        platform::AnalyticsEvent e;
        if (platform::AnalyticsEventFromJson(line, e)) events.push_back(e.name + " " + e.scene);
    }
    return events;
}

// Stack layers of the level's goods.
constexpr int kMoney = 1;
constexpr int kAmmo = 2;
constexpr int kSandbag = 3;
constexpr int kMedKit = 4;

/// One thing the tutorial showed: the arrow's new target or a newly raised camera.
struct Shown {
    int frame = 0;
    std::string what;  ///< "arrow Cash Table/Taking Zone", "arrow hidden", "camera Cash Camera"
};

class Level1Run {
public:
    explicit Level1Run(std::uint32_t seed = 1) : run("Level_1", seed), pilot(run, [this] { Watch(); }) {}

    testsupport::HeadlessGame run;
    Pilot pilot;
    std::vector<Shown> shown;
    bool healing = true;  ///< whether PlayOnce brings medical kits to the wounded

    Tutorial* Lessons() { return run.Get<Tutorial>("Tutorial"); }
    ArrowPointer* Arrow() { return run.Get<ArrowPointer>("Player/Arrow Pointer"); }
    EnemySpawner* Spawner() { return run.Get<EnemySpawner>("Enemy Spawner"); }
    bool PlayerCanWalk() { return run.Get<Velmor::IdleGame::Examples::BodyMovement>("Player")->CanMove(); }
    int Count(const std::string& stack) { return run.Get<Velmor::IdleGame::StackPresenter>(stack)->Count(); }
    bool Active(const std::string& path) {
        platform::GameObject* go = run.Find(path);
        return go && go->ActiveInHierarchy();
    }
    /// A buy zone in view and not yet paid off.
    bool Open(const std::string& zone) {
        auto* z = run.Get<Velmor::IdleGame::BuyZonePresenter>(zone);
        return z && Active(zone) && z->Model() && z->Model()->CurrentCost() > 0;
    }
    /// The arrow's target, "hidden" when the pointer or its arrow is switched off.
    std::string ArrowShows() {
        ArrowPointer* arrow = Arrow();
        if (!arrow->GetGameObject()->ActiveInHierarchy() || !arrow->Target()) return "hidden";
        return arrow->Target()->GetGameObject()->Path();
    }
    std::string Raised() {
        platform::VirtualCamera* c = Lessons()->ActiveCamera();
        return c ? c->GetGameObject()->Name() : "none";
    }
    /// Index of the first entry of `shown` from `from` on that is `what`; -1 when none.
    int Find(const std::string& what, int from = 0) const {
        for (int i = from; i < static_cast<int>(shown.size()); ++i)
            if (shown[i].what == what) return i;
        return -1;
    }
    std::string Log() const {
        std::string all;
        for (const Shown& s : shown) all += "  frame " + std::to_string(s.frame) + ": " + s.what + "\n";
        return all;
    }

    /// Living soldiers of both barracks, wounded ones included.
    std::vector<Velmor::IdleGame::FriendlyBot*> Soldiers() {
        std::vector<Velmor::IdleGame::FriendlyBot*> all;
        for (const char* path : {"Rifle Barrack/Barrack/Squad", "SMG Barrack/Barrack/Squad"})
            if (platform::GameObject* squad = run.Find(path))
                for (platform::Transform* child : squad->GetTransform()->Children())
                    if (auto* bot = child->GetGameObject()->GetComponent<Velmor::IdleGame::FriendlyBot>()) all.push_back(bot);
        return all;
    }
    Velmor::IdleGame::FriendlyBot* Wounded() {
        for (auto* bot : Soldiers())
            if (bot->HealthPublic()->IsDead()) return bot;
        return nullptr;
    }
    bool Finished() { return finished_; }

    // ---- pieces of play -------------------------------------------------------------
    /// Stands in the cash table's zone until it is empty (or `seconds` passed).
    void CollectCash(float seconds = 6.0f) {
        if (!pilot.WalkTo("Cash Table/Taking Zone")) return;
        pilot.WaitUntil([&] { return Count("Cash Table") == 0; }, seconds);
    }
    /// Stands in a buy zone until it is paid or the wallet is empty.
    bool Pay(const std::string& zone) {
        if (!pilot.WalkTo(zone)) return false;
        pilot.WaitUntil([&] { return !Open(zone) || pilot.Money() == 0; }, 30.0f);
        pilot.Wait(0.3f);
        return !Open(zone);
    }
    /// Takes what the factory's shelf holds (up to `wanted`), waiting a while for production.
    void Fetch(const std::string& factory, int layer, int wanted, float seconds = 12.0f) {
        if (!pilot.WalkTo(factory + "/Transfer Zone")) return;
        pilot.WaitUntil([&] { return pilot.Carried(layer) >= wanted; }, seconds);
    }
    void DeliverAmmo() {
        if (pilot.Carried(kAmmo) == 0 || !pilot.WalkTo("Reload Area/Drop")) return;
        pilot.WaitUntil([&] { return pilot.Carried(kAmmo) == 0 || Count("Reload Area/Intake") >= 12; }, 8.0f);
    }
    /// Walks a medical kit to the wounded soldier until it stands again.
    bool Heal(Velmor::IdleGame::FriendlyBot* bot) {
        platform::Ref<Velmor::IdleGame::FriendlyBot> ref(bot);
        platform::GameObject* zone = run.Find(bot->GetGameObject()->Path() + "/Healing Zone");
        if (!zone || !pilot.WalkToObject(zone, 20.0f)) return false;
        return pilot.WaitUntil([&] { return !ref || !ref->HealthPublic()->IsDead(); }, 5.0f) && ref;
    }
    /// Stands in the capture point of `trench` until the line is taken.
    bool Capture(const std::string& trench) {
        auto* capture = run.Get<TranchCapture>(trench + "/Capture");
        if (!pilot.WalkTo(trench + "/Capture", 40.0f)) return false;
        return pilot.WaitUntil([&] { return capture->GetState() == TranchCapture::State::Captured; }, 10.0f);
    }
    TranchCapture* RequestedCapture() {
        for (const char* trench : {"Friendly Line 1", "Finish Line"}) {
            auto* c = run.Get<TranchCapture>(std::string(trench) + "/Capture");
            if (c->GetState() == TranchCapture::State::Requested) return c;
        }
        return nullptr;
    }

    /// One decision of a plain player, then its walk; false when there was nothing to do.
    bool PlayOnce() {
        if (TranchCapture* c = RequestedCapture())
            return Capture(c->GetGameObject()->GetTransform()->Parent()->GetGameObject()->Name());
        if (auto* bot = Wounded(); bot && healing && Active("Medical Post")) {
            if (pilot.Carried(kAmmo) > 0) DeliverAmmo();
            if (pilot.Carried(kMedKit) == 0) Fetch("Medical Post", kMedKit, 1, 8.0f);
            if (pilot.Carried(kMedKit) > 0 && (bot = Wounded())) return Heal(bot);
        }
        if (Active("Ammo Factory") && Count("Reload Area/Intake") < 6) {
            Fetch("Ammo Factory", kAmmo, 6, 8.0f);
            DeliverAmmo();
            return true;
        }
        if (Count("Cash Table") >= 2) {
            CollectCash();
            return true;
        }
        for (const char* zone : {"Rifle Barrack Zone", "Ammo Factory Zone", "Medic Zone", "SMG Barrack Zone", "Sandbag Zone"}) {
            auto* z = run.Get<Velmor::IdleGame::BuyZonePresenter>(zone);
            if (Open(zone) && pilot.Money() >= z->Model()->CurrentCost()) return Pay(zone);
        }
        if (Active("Sandbag Factory") && BarricadeHurt()) {
            Fetch("Sandbag Factory", kSandbag, 2, 8.0f);
            return pilot.WalkTo(CurrentTrench() + "/Sandbag Zone") &&
                   pilot.WaitUntil([&] { return pilot.Carried(kSandbag) == 0; }, 4.0f);
        }
        return false;
    }
    /// Plays until `done` holds or `seconds` of game time have passed; whether it held.
    template <class F>
    bool PlayUntil(F done, float seconds) {
        const float end = run.World().GetTime().time + seconds;
        while (!done() && run.World().GetTime().time < end)
            if (!PlayOnce()) pilot.Wait(0.5f);
        return done();
    }

private:
    void Watch() {
        const std::string arrow = ArrowShows();
        if (arrow != arrow_) {
            arrow_ = arrow;
            shown.push_back({run.Frame(), "arrow " + arrow});
        }
        const std::string camera = Raised();
        if (camera != camera_) {
            camera_ = camera;
            shown.push_back({run.Frame(), "camera " + camera});
        }
        if (!finished_ && Spawner()->WaveIndex() >= Spawner()->WavesCount()) finished_ = true;
        WatchNearness();
    }
    // Frames with a target, by the pointer's distance to it (a frame's walk
    // of margin either side of the visibility distance is left out) and by
    // whether the arrow itself shows.
    void WatchNearness() {
        ArrowPointer* pointer = Arrow();
        platform::Transform* target = pointer->Target();
        if (!target || !pointer->GetGameObject()->ActiveInHierarchy()) return;
        const float d = glm::distance(pointer->GetTransform()->Position(), target->Position());
        const bool shows = run.Find("Player/Arrow Pointer/Arrow")->ActiveSelf();
        if (d < kVisibility - 0.1f) ++(shows ? nearShown : nearHidden);
        if (d > kVisibility + 0.1f) ++(shows ? farShown : farHidden);
    }

public:
    static constexpr float kVisibility = 3.5f;  ///< the player template's _visibilityDistance
    int nearShown = 0, nearHidden = 0, farShown = 0, farHidden = 0;

private:
    std::string CurrentTrench() {
        const bool moved = run.Get<TranchCapture>("Friendly Line 1/Capture")->GetState() == TranchCapture::State::Captured;
        return moved ? "Friendly Line 1" : "Friendly Line 0";
    }
    bool BarricadeHurt() {
        auto* wall = run.Get<BarricadeBuilder>(CurrentTrench() + "/Barricade");
        return wall && wall->Percent() < 0.6f;
    }

    std::string arrow_ = "hidden";
    std::string camera_;
    bool finished_ = false;
};

}  // namespace level1_tests
