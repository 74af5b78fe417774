#pragma once
// The autoplay bot (`armybase --autoplay`): plays the game through the same
// joystick and buttons a person uses, so a headless run exercises the whole
// game end to end and gives benchmarks a realistic load.
//
// Once per frame, before the game steps, the bot reads the scene (Catalog.h,
// Scene.h), picks a goal (Goals.h: screens, wounded soldiers, trenches,
// buildings, upgrades, supplies, money) and walks the player at it, or taps
// the button it asks for (Walker.h). Its decisions read what the scene shows
// (zones, prices, stacks, soldiers, capture points, panels), never the game's
// private state, and it only acts through the UI's pointer events.
//
// A scene is done:
//   - one with a finish screen (a battle), once the bot has pressed its Next;
//   - any other, when no goal has applied for kDoneAfterIdle seconds of game
//     time, with the time the last goal ended:
//     "autoplay: Sandbox done at 84.2 s, money 30, zones unlocked 3".
// The bot reports it once per scene load and goes on watching, so goals that
// turn up later are still played.
//
// For a person watching a headless run: `SetProgressEvery(10)` adds a line
// every 10 s of game time, and `ReportSummary()` one at the end:
//   "autoplay: Sandbox at 20.0 s: money 120, zones unlocked 0 of 3, collect money"
//   "autoplay: summary: Sandbox done after 89.2 s simulated, money 30, zones unlocked 3 of 3"
//
// Deterministic: it reads only game state and game time, never the clock,
// and draws nothing from the game's random generator.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/Walker.h"
#include "platform/runtime/Object.h"

class Game;

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace autoplay {
struct Catalog;
struct Goal;
struct Scene;
}  // namespace autoplay

class Autoplay {
public:
    using Output = std::function<void(const std::string& line)>;

    /// Lines go to `output` (stdout when empty).
    explicit Autoplay(Game& game, Output output = {});
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Reads the scene and feeds this frame's input; call before game.Step().
    void BeforeFrame();

    /// What the bot does now ("collect money" ...), "idle" without a goal.
    const std::string& CurrentGoal() const { return goalName_; }
    /// Whether the current scene was reported done.
    bool SceneDone() const { return reported_; }
    /// Paid-off buy zones of the current scene.
    int ZonesUnlocked() const { return zonesUnlocked_; }
    /// Buy zones of the current scene, paid or not.
    int ZoneCount() const { return zoneCount_; }

    /// A progress line every `seconds` of game time (0: none, the default).
    void SetProgressEvery(float seconds);
    /// "autoplay: Sandbox at 20.0 s: money 120, zones unlocked 0 of 3, collect money"
    std::string ProgressLine() const;
    /// Writes the line that sums the run up (call once, at its end).
    void ReportSummary();

    /// Seconds without a goal before a scene without a finish screen counts as done.
    static constexpr float kDoneAfterIdle = 5.0f;
    /// Seconds a goal that was given up is left alone.
    static constexpr float kAvoidFor = 30.0f;
    /// Seconds between walks over the scene for objects made at run time.
    static constexpr float kRewalkEvery = 2.0f;
    /// Seconds the player may stand on an upgrade station whose panel stays
    /// shut before it steps off (the panel opens on entering only).
    static constexpr float kStationWait = 3.0f;

private:
    struct Avoided {
        platform::Ref<platform::GameObject> area;
        float until = 0.0f;  ///< game time
    };

    void OnSceneLoaded(const std::string& name, int index);
    void Pursue(platform::World& world, const autoplay::Goal& goal, const autoplay::Scene& s);
    void Idle(platform::World& world);
    void Avoid(platform::GameObject* area, float now, float seconds, const char* why, bool warn);
    bool IsAvoided(const platform::GameObject* area) const;
    void Count(const autoplay::Catalog& catalog);
    void ReportDone(float at);
    void ReportProgress(float now);
    int Money() const;

    Game& game_;
    Output output_;
    autoplay::Walker walker_;
    std::unique_ptr<autoplay::Catalog> catalog_;
    std::unique_ptr<autoplay::Scene> scene_;  // read afresh each frame, its lists' storage kept
    std::vector<Avoided> avoided_;
    std::vector<autoplay::Circle> keepClear_;  // shelves to walk round, reused every frame
    std::string goalName_ = "idle";

    float idleSince_ = 0.0f;  ///< game time the last goal ended
    bool idle_ = false;
    float finishSeenAt_ = -1.0f;    ///< game time the finish screen was first seen open
    float insideSince_ = -1.0f;     ///< game time the player stepped into the current goal's area
    platform::Ref<platform::GameObject> insideArea_;
    bool reported_ = false;
    int zonesUnlocked_ = 0;
    int zoneCount_ = 0;
    float progressEvery_ = 0.0f;  ///< seconds of game time; 0: no progress lines
    float nextProgress_ = 0.0f;   ///< game time of the next progress line
};
