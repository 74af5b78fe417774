#pragma once
// Points at wounded friendly soldiers that are off screen. It tracks every
// soldier its barracks train; when one falls wounded it borrows a pointer
// from the pool and watches the soldier once per physics step until it is
// healed or dies (or is gone), then gives the pointer back:
//   - on screen, the countdown over the soldier itself does the job and the
//     pointer is hidden;
//   - off screen, the pointer is pinned to the screen edge nearest the
//     soldier's projected position, kept `_borderSize` pixels inside each
//     edge, its circle emptying with the soldier's death countdown.
// A soldier that falls while every pointer is busy gets none for that fall.
//
// The pointers' anchored positions are screen pixels: the overlay is a
// constant-pixel screen canvas and the pointers are anchored at its
// lower-left corner.
//
// Soldiers and pointers are held through weak references, so a soldier
// destroyed while pointed at frees its pointer at the next step. The screen
// is measured at every step (a resized window moves the edges), and a
// soldier behind the camera counts as off screen, pointed at on the side it
// really lies (the plain projection would mirror it through the centre).
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

class FriendlyBotSpawner;
class WoundedPointer;
class WoundedPointersPool;

namespace Velmor::IdleGame {
class FriendlyBot;
}

/// A screen rectangle in pixels (x, y from the lower-left corner).
struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    /// x ≤ px < x + width and y ≤ py < y + height.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

class WoundedIndicator : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Where a pointer goes for a soldier projected to `screenPoint` (pixels,
    /// z = depth in front of the camera) on a screen of `screen` pixels, and
    /// whether the soldier is off screen at all (else the pointer is hidden).
    struct Placement {
        bool offScreen = false;
        glm::vec2 position{0.0f};
    };
    static Placement Place(const glm::vec3& screenPoint, glm::vec2 screen, float borderSize);

    /// The soldiers being tracked, in training order.
    const std::vector<platform::Ref<Velmor::IdleGame::FriendlyBot>>& FriendlyBots() const { return _friendlyBots; }

private:
    void OnFriendlyBotSpawned(Velmor::IdleGame::FriendlyBot* bot);
    void OnBotDied(Velmor::IdleGame::FriendlyBot* bot);
    void OnBotFallen(Velmor::IdleGame::FriendlyBot* bot);
    platform::Routine Observe(platform::Ref<Velmor::IdleGame::FriendlyBot> bot, platform::Ref<WoundedPointer> pointer);
    /// One step of a routine: shows, places and fills the pointer, or hides it.
    void Track(const Velmor::IdleGame::FriendlyBot& bot, WoundedPointer& pointer);
    void Release(WoundedPointer* pointer);
    ScreenRect CurrentScreen() const;

    std::vector<platform::Ref<FriendlyBotSpawner>> _friendlyBotSpawners;  ///< the barracks watched
    platform::Ref<WoundedPointersPool> _woundedPointersPool;
    float _borderSize = 0.0f;  ///< pixels kept between a pointer's anchor and each screen edge, ≥ 0
    ScreenRect _screen;        // the screen in pixels, measured on creation and at every step
    std::vector<platform::Ref<Velmor::IdleGame::FriendlyBot>> _friendlyBots;
    static constexpr std::size_t kSoldierRoom = 64;  ///< soldiers listed before a list grows
    std::vector<platform::Ref<WoundedPointer>> _busy;  // lent to a running routine
};
