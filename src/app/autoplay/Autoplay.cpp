/*
 * Drives the player through a scene one frame at a time. BeforeFrame refreshes the catalog when it
 * is due, fills the reused Scene from it, and hands the goal picked from that to Pursue, or falls
 * back to Idle. Pursue either taps, waits inside an area or walks, and puts areas that lead
 * nowhere on a timed list that the next scan consults. The goal's name outlives the frame, because
 * the next choice depends on it. A scene load resets what belongs to the old scene, and all timing
 * is in game time.
 */
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/Game.h"
#include "app/autoplay/Catalog.h"
#include "app/autoplay/Goals.h"
#include "app/autoplay/Scene.h"
#include "battle/EnemySpawner.h"
#include "economy/BuyZonePresenter.h"
#include "economy/CurrencyHolder.h"
#include "flow/BodyMovement.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/ui/Joystick.h"
#include "stacks/StackPresenter.h"

using autoplay::Catalog;
using autoplay::FirstRunning;
using autoplay::Goal;
using autoplay::Scene;
using Velmor::IdleGame::Examples::BodyMovement;
using Velmor::IdleGame::SoftCurrencyHolder;

Autoplay::Autoplay(Game& game, Output output)
    : game_(game), output_(std::move(output)), catalog_(std::make_unique<Catalog>()),
      scene_(std::make_unique<Scene>()) {
    // Far more than any level has of each kind.
    catalog_->Reserve(64);
    scene_->Reserve(64);
    keepClear_.reserve(64);
    if (!output_)
        output_ = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
    // The event keeps this object's address, so the destructor has to take the handler off again.
    game_.Scenes().SceneLoaded.Add<&Autoplay::OnSceneLoaded>(this);
}

// Reaches the event through game_, so the game must outlive the bot.
Autoplay::~Autoplay() { game_.Scenes().SceneLoaded.Remove<&Autoplay::OnSceneLoaded>(this); }

void Autoplay::OnSceneLoaded(const std::string&, int) {
    // Makes the next BeforeFrame walk the new scene at once instead of waiting out kRewalkEvery.
    catalog_->built = false;
    // The UI the finger pressed is gone with the old scene.
    walker_.Stop(game_.GetWorld());
    walker_.Forget();
    avoided_.clear();
    goalName_ = "idle";
    // With idle_ false, the first idle frame of the new scene sets idleSince_ afresh, so no idle
    // time carries over from the old one.
    idle_ = false;
    reported_ = false;
    // Negative means that no finish screen has been seen yet; BeforeFrame tests for that.
    finishSeenAt_ = -1.0f;
    insideArea_.Reset();
    zonesUnlocked_ = 0;
}

void Autoplay::BeforeFrame() {
    platform::World& world = game_.GetWorld();
    const float now = world.GetTime().time;
    // Drops entries whose object is gone or whose time is up. IsAvoided checks no times and relies
    // on this having run first.
    std::erase_if(avoided_, [now](const Avoided& a) { return !a.area || a.until <= now; });
    if (!catalog_->built || now - catalog_->builtAt >= kRewalkEvery) catalog_->Build(world, now);
    const Catalog& catalog = *catalog_;
    // Counting comes before the progress line so that the line shows this frame's zones. The goal
    // it names is still the one from the frame before.
    Count(catalog);
    ReportProgress(now);

    BodyMovement* movement = FirstRunning(catalog.movements);
    // With no running player there is nothing to steer, and the time counts as idle.
    if (!movement) return Idle(world);
    Scene& s = *scene_;
    s.Clear();
    s.player = movement->GetGameObject();
    s.playerAt = s.player->GetTransform()->Position();
    s.wallet = s.player->GetComponentInChildren<SoftCurrencyHolder>();
    if (!s.wallet) s.wallet = FirstRunning(catalog.wallets);
    s.player->GetComponentsInChildren(s.carried);
    // The last goal's name must be read here, before Pursue or Idle replaces it: the supply goals
    // use it to keep filling up on a trip already begun.
    s.previous = goalName_;
    s.now = now;
    autoplay::Scan(catalog, s, [this](platform::GameObject* area) { return IsAvoided(area); });
    if (s.finish.screen) {
        // Set once per scene, so openFor keeps growing: a screen first seen at 60.0 s has been
        // open for 1.5 s at 61.5 s.
        if (finishSeenAt_ < 0.0f) finishSeenAt_ = now;
        s.finish.openFor = now - finishSeenAt_;
    }

    if (std::optional<Goal> goal = autoplay::PickGoal(s)) return Pursue(world, *goal, s);
    Idle(world);
}

// A zone that is gone or has no model yet counts in neither number, so the total can grow during a
// scene. A cost of zero or less means paid off.
void Autoplay::Count(const Catalog& catalog) {
    zonesUnlocked_ = 0;
    zoneCount_ = 0;
    for (const auto& ref : catalog.zones) {
        const auto* zone = ref.Get();
        if (!zone || !zone->Model()) continue;
        ++zoneCount_;
        if (zone->Model()->CurrentCost() <= 0) ++zonesUnlocked_;
    }
}

void Autoplay::Pursue(platform::World& world, const Goal& goal, const Scene& s) {
    const float now = world.GetTime().time;
    idle_ = false;
    goalName_ = goal.what;

    if (!goal.area) {
        // A tap on the screen (a panel's button, Next), or hands off.
        walker_.Stop(world);
        walker_.ResetWatch();
        // The tap comes before the name test, so every button gets pressed; only an accepted tap
        // on "next level" reports the scene done, and only once.
        if (goal.button && walker_.Tap(world, goal.button, now) && std::strcmp(goal.what, "next level") == 0 &&
            !reported_)
            ReportDone(now);
        return;
    }
    if (goal.inside) {
        walker_.Stop(world);
        walker_.ResetWatch();
        // The clock starts when the area changes, not on each frame spent inside, so insideSince_
        // measures one unbroken stay.
        if (insideArea_.Get() != goal.area) {
            insideArea_ = goal.area;
            insideSince_ = now;
        }
        if (goal.button) walker_.Tap(world, goal.button, now);
        // The upgrade panel opens on stepping onto the station: one that
        // stays shut (it was closed while the player stood there) is left
        // for a moment, so the next visit opens it again.
        if (std::strcmp(goal.what, "buy upgrade") == 0 && now - insideSince_ > kStationWait)
            Avoid(goal.area, now, kStationWait, "the upgrade panel stays shut", false);
        return;
    }
    // Walking ends the stay, so coming back to the same area starts its clock again.
    insideArea_.Reset();
    // When the walker sees no headway, the area goes on the avoided list and the next frame's scan
    // can settle on another goal.
    if (walker_.Watch(goal.area, false, autoplay::FlatDistance(s.playerAt, goal.point), now)) {
        Avoid(goal.area, now, kAvoidFor, "no headway", true);
        return;
    }
    platform::Joystick* joystick = nullptr;
    // The stick is the one the movement component itself is wired to; it stays null when that
    // field has no target.
    if (BodyMovement* movement = FirstRunning(catalog_->movements))
        joystick = autoplay::RefComponent<platform::Joystick>(*movement, "_input");
    autoplay::KeepClear(s, goal, keepClear_);
    walker_.WalkTowards(world, s.playerAt, goal.point, joystick, keepClear_);
}

// A goal the player cannot reach is worth a warning (a level may have a spot
// no path leads to); a station that wants stepping off and on again is not.
void Autoplay::Avoid(platform::GameObject* area, float now, float seconds, const char* why, bool warn) {
    if (warn)
        platform::Log().warn("autoplay: {} at '{}' ({}), leaving it for {} s", why, area->Path(), goalName_, seconds);
    else
        platform::Log().info("autoplay: {} at '{}' ({}), leaving it for {} s", why, area->Path(), goalName_, seconds);
    // Given up at 40.0 s for 30 s, an area is left alone until the first frame at or after 70.0 s.
    avoided_.push_back({area, now + seconds});
}

bool Autoplay::IsAvoided(const platform::GameObject* area) const {
    return std::any_of(avoided_.begin(), avoided_.end(), [area](const Avoided& a) { return a.area.Get() == area; });
}

// Idle time runs from the first idle frame, and any pursued goal ends it. If the last goal ends at
// 84.2 s, the scene is reported at about 89.2 s, but with 84.2 s as its time.
void Autoplay::Idle(platform::World& world) {
    walker_.Stop(world);
    walker_.ResetWatch();
    goalName_ = "idle";
    insideArea_.Reset();
    const float now = world.GetTime().time;
    if (!idle_) {
        idle_ = true;
        idleSince_ = now;
    }
    // A battle is done at its finish screen, not when the bot runs out of things to do.
    if (!reported_ && catalog_->finishScreens.empty() && now - idleSince_ >= kDoneAfterIdle) ReportDone(idleSince_);
}

int Autoplay::Money() const {
    SoftCurrencyHolder* wallet = FirstRunning(catalog_->wallets);
    return wallet ? wallet->Value() : 0;
}

// The first line comes one full interval from now, not at once.
void Autoplay::SetProgressEvery(float seconds) {
    progressEvery_ = seconds;
    nextProgress_ = game_.GetWorld().GetTime().time + seconds;
}

// Skips intervals that have already passed instead of catching up: with a line every 10 s, the
// next due at 20 and now at 45, one line is written and the next is due at 50. The early return
// for zero or less also keeps the loop from running forever.
void Autoplay::ReportProgress(float now) {
    if (progressEvery_ <= 0.0f || now < nextProgress_) return;
    while (nextProgress_ <= now) nextProgress_ += progressEvery_;
    output_(ProgressLine());
}

std::string Autoplay::ProgressLine() const {
    char battle[64] = "";
    // The index counts from zero, and the minimum keeps the shown wave within the total: index 5
    // of 5 waves prints 5, not 6. Without a running spawner the part stays empty.
    if (const EnemySpawner* spawner = FirstRunning(catalog_->spawners))
        std::snprintf(battle, sizeof battle, ", wave %d of %d", std::min(spawner->WaveIndex() + 1, spawner->WavesCount()),
                      spawner->WavesCount());
    char line[320];
    std::snprintf(line, sizeof line, "autoplay: %s at %.1f s: money %d, zones unlocked %d of %d%s, %s",
                  game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(game_.GetWorld().GetTime().time),
                  Money(), zonesUnlocked_, zoneCount_, battle, goalName_.c_str());
    return line;
}

void Autoplay::ReportSummary() {
    char line[256];
    const float now = game_.GetWorld().GetTime().time;
    // For a finished scene the time is idleSince_, which ReportDone sets and a later idle spell
    // moves on.
    if (reported_)
        std::snprintf(line, sizeof line, "autoplay: summary: %s done after %.1f s simulated, money %d, zones unlocked %d of %d",
                      game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(idleSince_), Money(),
                      zonesUnlocked_, zoneCount_);
    else
        std::snprintf(line, sizeof line,
                      "autoplay: summary: %s not done when the run stopped at %.1f s simulated, money %d, zones "
                      "unlocked %d of %d, still %s",
                      game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(now), Money(), zonesUnlocked_,
                      zoneCount_, goalName_.c_str());
    output_(line);
}

// Setting reported_ is what limits the report to one per scene, until OnSceneLoaded clears it.
void Autoplay::ReportDone(float at) {
    reported_ = true;
    idleSince_ = at;
    char line[256];
    std::snprintf(line, sizeof line, "autoplay: %s done at %.1f s, money %d, zones unlocked %d",
                  game_.Scenes().ActiveSceneName().c_str(), static_cast<double>(at), Money(), zonesUnlocked_);
    output_(line);
}
