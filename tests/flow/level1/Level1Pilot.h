#pragma once
// A player for the first level in tests: walks the character through the
// on-screen joystick (the same pointer events a finger makes), along the
// navmesh path to a zone, and says how the level stands. Every press it makes
// is also written down as steps of an input script (src/app/InputScript.h),
// so a run can be replayed with `armybase --input-script`.
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/JoystickDriver.h"
#include "economy/CurrencyHolder.h"
#include "platform/data/Json.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"
#include "stacks/StackPresenter.h"
#include "support/HeadlessGame.h"

namespace level1_tests {

class Pilot {
public:
    /// `watch` runs after every frame the pilot steps.
    Pilot(testsupport::HeadlessGame& run, std::function<void()> watch) : run_(run), watch_(std::move(watch)) {}

    platform::GameObject* Player() { return run_.Find("Player"); }
    glm::vec3 PlayerAt() { return Player()->GetTransform()->Position(); }
    int Money() { return Player()->GetComponent<Velmor::IdleGame::SoftCurrencyHolder>()->Value(); }
    /// Items of stack layer `layer` on the player's back.
    int Carried(int layer) {
        int n = 0;
        for (auto* item : Player()->GetComponent<Velmor::IdleGame::StackPresenter>()->Data())
            if (item && item->Layer() == layer) ++n;
        return n;
    }

    /// Whether the player stands inside the box trigger of `zone`.
    bool Inside(platform::GameObject* zone) {
        auto* box = zone ? zone->GetComponent<platform::BoxCollider>() : nullptr;
        if (!box) return false;
        const glm::vec3 local = zone->GetTransform()->InverseTransformPoint(PlayerAt());
        const glm::vec3 half = box->Size() * 0.5f - glm::vec3(0.3f, 0.0f, 0.3f);
        const glm::vec3 d = glm::abs(local - box->Center());
        return d.x <= half.x && d.z <= half.z;
    }

    /// Walks into the trigger of the object at `path` (or to its position when
    /// it has none), then lifts the finger. False when not there in time.
    bool WalkTo(const std::string& path, float seconds = 30.0f) {
        platform::GameObject* zone = run_.Find(path);
        if (!zone) return false;
        return WalkToObject(zone, seconds);
    }
    /// The same for an object that may go away on the way (a soldier's zone).
    bool WalkToObject(platform::GameObject* target, float seconds = 30.0f) {
        platform::Ref<platform::GameObject> zone(target);
        const bool hasBox = target->GetComponent<platform::BoxCollider>() != nullptr;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames && zone; ++i) {
            const glm::vec3 goal = zone->GetTransform()->Position();
            if (hasBox ? Inside(zone.Get()) : Flat(goal - PlayerAt()) < 0.6f) {
                Release();
                return true;
            }
            Push(Toward(goal));
            Frame();
        }
        Release();
        return false;
    }

    /// Steps with the finger lifted until `done` holds, at most `seconds`.
    template <class F>
    bool WaitUntil(F done, float seconds) {
        Release();
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Wait(float seconds) {
        WaitUntil([] { return false; }, seconds);
    }

    /// One frame of the game.
    void Frame() {
        run_.Frames(1);
        ++pressFrames_;
        if (watch_) watch_();
    }

    /// The presses so far as an input script.
    platform::Json Script() const {
        platform::Json steps = script_;
        if (pressFrames_ > 0) steps.push_back(Pending());
        return steps;
    }
    /// The script as text, one step a line.
    std::string ScriptText() const {
        std::string text = "[\n";
        const platform::Json steps = Script();
        for (std::size_t i = 0; i < steps.size(); ++i) text += " " + steps[i].dump() + (i + 1 < steps.size() ? ",\n" : "\n");
        return text + "]\n";
    }

private:
    static float Flat(glm::vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    // The joystick direction toward the next corner of the navmesh path (the
    // level camera has no yaw, so up on the joystick is +z in the world).
    glm::vec2 Toward(const glm::vec3& goal) {
        const glm::vec3 from = PlayerAt();
        glm::vec3 next = goal;
        if (auto* nav = run_.World().Get<platform::Navigation>(); nav && nav->HasNavMesh()) {
            float missing = 0.0f;
            if (nav->FindPath(from, glm::vec3(goal.x, from.y, goal.z), corners_, missing) != platform::NavPathStatus::Invalid)
                for (const glm::vec3& c : corners_)
                    if (Flat(c - from) > 0.2f) {
                        next = c;
                        break;
                    }
        }
        // One of 16 directions, each component to two decimals, so the
        // written script has few steps that read back as the same floats.
        const double step = 3.14159265358979 / 8.0;
        const double angle = std::round(std::atan2(next.z - from.z, next.x - from.x) / step) * step;
        return {Tidy(std::cos(angle)), Tidy(std::sin(angle))};
    }
    static float Tidy(double v) { return static_cast<float>(std::round(v * 100.0) / 100.0); }

    void Push(glm::vec2 direction) {
        if (!finger_.IsDown() || direction != pressed_) {
            Flush();
            pressed_ = direction;
            pressing_ = true;
        }
        finger_.Push(run_.World(), direction);
    }
    void Release() {
        if (!finger_.IsDown()) return;
        Flush();
        finger_.Release(run_.World());
        pressing_ = false;
        script_.push_back({{"release", true}});
    }
    // The press or the wait that lasted since the last change, as a step.
    platform::Json Pending() const {
        const double seconds = pressFrames_ / 60.0;
        auto decimals = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
        if (pressing_) return {{"press", {decimals(pressed_.x), decimals(pressed_.y)}}, {"seconds", seconds}};
        return {{"wait", seconds}};
    }
    void Flush() {
        if (pressFrames_ > 0) script_.push_back(Pending());
        pressFrames_ = 0;
    }

    testsupport::HeadlessGame& run_;
    std::function<void()> watch_;
    JoystickDriver finger_;
    std::vector<glm::vec3> corners_;
    platform::Json script_ = platform::Json::array();
    glm::vec2 pressed_{0.0f};
    bool pressing_ = false;
    int pressFrames_ = 0;
};

}  // namespace level1_tests
