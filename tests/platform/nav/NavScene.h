/*
 * Gives a test its own world with navigation attached, and helpers that add ground, obstacles and
 * agents to it and return pointers for further setup. The helpers only create objects: the test
 * bakes once its geometry is in place, either directly or by telling the world that the scene has
 * loaded. Time then moves in fixed frames through StepUntil, and StepFor is the same loop with a
 * condition that never holds.
 */
#pragma once
// A small level built in code: ground, obstacles and agents, baked on demand.
#include <functional>

#include <glm/glm.hpp>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/runtime/World.h"

namespace testing_support {

constexpr float kFrame = 1.0f / 60.0f;

struct NavScene {
    platform::World world;
    platform::Navigation nav{world};  // after the world: destroyed before it

    platform::GameObject* Ground(const glm::vec3& position, const glm::vec3& size) {
        auto* go = world.CreateObject("Ground");
        go->GetTransform()->SetPosition(position);
        go->AddComponent<platform::NavMeshSurface>()->size = size;
        return go;
    }
    platform::GameObject* Obstacle(platform::NavMeshObstacleShape shape, const glm::vec3& position,
                                   const glm::vec3& size, float yawDegrees = 0.0f) {
        auto* go = world.CreateObject("Obstacle");
        go->GetTransform()->SetPosition(position);
        go->GetTransform()->SetEulerAngles({0.0f, yawDegrees, 0.0f});
        auto* o = go->AddComponent<platform::NavMeshObstacle>();
        o->shape = shape;
        o->size = size;
        return go;
    }
    platform::NavMeshAgent* Agent(const glm::vec3& position, float speed = 5.0f) {
        auto* go = world.CreateObject("Agent");
        go->GetTransform()->SetPosition(position);
        auto* a = go->AddComponent<platform::NavMeshAgent>();
        a->speed = speed;
        return a;
    }
    /// Steps frames until `done` holds or `seconds` of game time pass; true when it held.
    bool StepUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& eachFrame = {}) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world.Step(kFrame);
            // Runs before the condition is tested, so the frame that ends the loop is observed
            // too. The condition is not looked at before the first step.
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }
    void StepFor(float seconds) {
        StepUntil([] { return false; }, seconds);
    }
};

}  // namespace testing_support
