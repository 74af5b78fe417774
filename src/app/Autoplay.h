#pragma once
// The autoplay bot (`armybase --headless --autoplay`): plays the game through
// the same joystick and buttons a person uses, so a headless run exercises the
// whole game end to end and gives benchmarks a realistic load.
//
// Once per frame, before the game steps, the bot reads the scene, picks the
// first goal of its list that applies and walks the player at it:
//
//   1. press the button of the free buy zone the player stands in;
//   2. walk into a locked free buy zone;
//   3. stand in the cheapest locked buy zone while the wallet pays all of it;
//   4. otherwise collect money at a money table, while one holds any;
//   5. carry items the player holds to a consumer zone that takes them;
//   6. fetch factory output a consumer zone would take;
//   7. pay what the wallet holds into the cheapest zone.
//
// Walking: the path from the player to the goal's trigger volume is planned
// on the navmesh and the joystick is pushed towards its next corner, turned
// by the camera's yaw the inverse way the player's steering turns the
// joystick, so the character walks at the goal; the finger lifts once the
// player is inside the goal's trigger. A goal the player makes no headway
// towards for a few seconds is left alone for a while (it may lie behind a
// wall the navmesh doesn't know yet).
//
// When no goal has applied for five seconds of game time the bot reports the
// scene as done, once per scene load, with the time the last goal ended:
//   "autoplay: Sandbox done at 84.2 s, money 30, zones unlocked 3"
// and goes on watching, so goals that turn up later are still played.
//
// For a person watching a headless run: `SetProgressEvery(10)` adds a line
// every 10 s of game time, and `ReportSummary()` one at the end:
//   "autoplay: Sandbox at 20.0 s: money 120, zones unlocked 0 of 3, collect money"
//   "autoplay: summary: Sandbox done after 89.2 s simulated, money 30, zones unlocked 3 of 3"
//
// Deterministic: it reads only game state and game time, never the clock.
//
// Adding a goal: read what it needs in `Scan` (AutoplayScene), write a rule
// that turns the scene into a goal, and put the rule into the list in
// Autoplay.cpp at its rank.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/JoystickDriver.h"
#include "platform/runtime/Object.h"

class Game;
struct AutoplayCatalog;

namespace platform {
class GameObject;
class World;
}  // namespace platform

/// One thing the bot does: walk into `area` and stay, tapping `button` once inside.
struct AutoplayGoal {
    const char* what = "";                   ///< "collect money", for logs and tests
    platform::GameObject* area = nullptr;    ///< the goal's trigger volume
    glm::vec3 point{0.0f};                   ///< world centre of that volume
    bool inside = false;                     ///< the player stands in it now
    platform::GameObject* button = nullptr;  ///< UI object to tap once inside, or null
};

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

    /// Seconds without a goal before a scene counts as done.
    static constexpr float kDoneAfterIdle = 5.0f;
    /// Seconds without getting closer before a goal is left alone.
    static constexpr float kGiveUpAfter = 4.0f;
    /// Seconds a goal that was given up is left alone.
    static constexpr float kAvoidFor = 30.0f;
    /// Seconds between walks over the scene for objects made at run time.
    static constexpr float kRewalkEvery = 2.0f;

private:
    struct Avoided {
        platform::Ref<platform::GameObject> area;
        float until = 0.0f;  ///< game time
    };

    void OnSceneLoaded(const std::string& name, int index);
    void Pursue(platform::World& world, const AutoplayGoal& goal);
    bool CloseUpgradePanel(platform::World& world, const AutoplayCatalog& catalog);
    void Idle(platform::World& world);
    void WatchProgress(const AutoplayGoal& goal, float distance);
    glm::vec3 NextWaypoint(platform::World& world, const glm::vec3& from, const glm::vec3& to);
    void ReportDone();
    void ReportProgress(float now);
    int Money() const;

    Game& game_;
    Output output_;
    JoystickDriver finger_;
    std::unique_ptr<AutoplayCatalog> catalog_;
    platform::Ref<platform::GameObject> player_;
    std::vector<Avoided> avoided_;
    std::vector<glm::vec3> corners_;  // path scratch, reused every frame
    std::string goalName_ = "idle";

    // Headway towards the current goal.
    platform::Ref<platform::GameObject> goalArea_;
    float bestDistance_ = 0.0f;
    float lastHeadway_ = 0.0f;  ///< game time
    float lastClick_ = -1.0f;   ///< game time

    float idleSince_ = 0.0f;  ///< game time the last goal ended
    bool idle_ = false;
    bool reported_ = false;
    int zonesUnlocked_ = 0;
    int zoneCount_ = 0;
    float progressEvery_ = 0.0f;  ///< seconds of game time; 0: no progress lines
    float nextProgress_ = 0.0f;   ///< game time of the next progress line
};
