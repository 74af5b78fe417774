#pragma once
// The autoplay bot's legs and finger: walks the player at a point through the
// on-screen joystick and taps buttons, like a person's thumb.
//
// Walking: the path from the player to the point is planned on the navmesh
// and the joystick is pushed towards its next corner, turned by the camera's
// yaw the inverse way the player's steering turns the joystick, so the
// character walks at the point. A finger the joystick stopped following (a
// reset, a hidden HUD) is lifted and put down again.
//
// Headway: a goal the player makes no headway towards for `kGiveUpAfter`
// seconds of game time is reported (`Watch` answers true), so the bot can leave
// it alone for a while (it may lie behind a wall the navmesh doesn't know yet).
#include <vector>

#include <glm/vec3.hpp>

#include "app/JoystickDriver.h"
#include "app/autoplay/Scene.h"
#include "platform/runtime/Object.h"

namespace platform {
class GameObject;
class Joystick;
class World;
}  // namespace platform

namespace autoplay {

class Walker {
public:
    /// The path lists have room for the longest path the navmesh gives.
    Walker() {
        corners_.reserve(kPathRoom);
        detour_.reserve(kPathRoom);
    }

    /// Pushes the joystick so that the player at `from` walks towards `to`,
    /// round the patches of `keepClear` that lie across the way (when the
    /// navmesh has a way round; `to` itself may lie in none of them).
    void WalkTowards(platform::World& world, const glm::vec3& from, const glm::vec3& to, platform::Joystick* joystick,
                     const std::vector<Circle>& keepClear = {});
    /// Lifts the joystick finger.
    void Stop(platform::World& world) { finger_.Release(world); }
    /// Taps `button`, at most once every `kTapEvery` seconds of game time;
    /// true when it was tapped now (false too when it is not on screen).
    bool Tap(platform::World& world, const platform::GameObject* button, float now);
    /// The UI the finger pressed is gone (a scene change): forget it.
    void Forget();

    /// Follows the distance to the goal in `area`; true once no headway was
    /// made for `kGiveUpAfter` seconds (then it starts afresh).
    bool Watch(const platform::GameObject* area, bool inside, float distance, float now);
    void ResetWatch() { watched_.Reset(); }

    /// Seconds without getting closer before a goal is given up.
    static constexpr float kGiveUpAfter = 4.0f;
    /// Seconds between taps on the screen.
    static constexpr float kTapEvery = 0.5f;

private:
    glm::vec3 NextWaypoint(platform::World& world, const glm::vec3& from, const glm::vec3& to);
    /// `waypoint`, or a point beside the first patch across the way to it.
    glm::vec3 AroundPatches(platform::World& world, const glm::vec3& from, const glm::vec3& waypoint,
                            const glm::vec3& to, const std::vector<Circle>& keepClear);
    bool Reachable(platform::World& world, const glm::vec3& from, const glm::vec3& point);

    JoystickDriver finger_;
    static constexpr std::size_t kPathRoom = 256;  // the navmesh's most corners of a path
    std::vector<glm::vec3> corners_;  // path scratch, reused every frame
    std::vector<glm::vec3> detour_;   // path scratch of the way round a patch
    platform::Ref<platform::GameObject> watched_;
    float bestDistance_ = 0.0f;
    float lastHeadway_ = 0.0f;  ///< game time
    float lastTap_ = -1.0f;     ///< game time
};

}  // namespace autoplay
