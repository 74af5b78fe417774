/*
 * Turns physics callbacks into text that a test can count. The fixture owns one log, hands its
 * address to the recorders it creates, and each callback appends a line made of the recorder's id,
 * the event and the other object's name. A test builds objects with the small factories, advances
 * the world with Step and then asks Count for an exact line. Solid hits are also kept whole, so a
 * test can look at contact points and normals.
 */
#pragma once
// Test helpers: a world with physics at a 0.02 s step, and a component that
// writes every trigger and collision callback it receives into a shared log.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/World.h"

namespace physics_test {

using Log = std::vector<std::string>;

class ContactRecorder : public platform::Component {
public:
    ContactRecorder(Log* log, std::string id) : log_(log), id_(std::move(id)) {}
    void OnTriggerEnter(platform::Collider& other) override { Add("enter", other); }
    void OnTriggerStay(platform::Collider& other) override { Add("stay", other); }
    void OnTriggerExit(platform::Collider& other) override { Add("exit", other); }
    void OnCollisionEnter(const platform::Collision& c) override {
        collisions.push_back(c);
        Add("hit", *c.collider);
    }
    // Copies of the hits in order of arrival, never cleared here: size() counts the enters since
    // the recorder was added, and [0] is the first.
    std::vector<platform::Collision> collisions;

private:
    void Add(const char* what, platform::Collider& other) {
        // Gives lines such as "wall hit shell", the receiver first.
        log_->push_back(id_ + " " + what + " " + other.GetGameObject()->Name());
    }
    Log* log_;
    std::string id_;
};

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    /// One frame of exactly one physics step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kStep);
    }
    platform::GameObject* Object(const std::string& name, glm::vec3 position) {
        platform::GameObject* go = world.CreateObject(name);
        go->GetTransform()->SetPosition(position);
        return go;
    }
    platform::BoxCollider* Box(platform::GameObject* go, glm::vec3 size, bool trigger = false) {
        auto* c = go->AddComponent<platform::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    platform::SphereCollider* Sphere(platform::GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<platform::SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    ContactRecorder* Record(platform::GameObject* go) { return go->AddComponent<ContactRecorder>(&log, go->Name()); }
    int Count(const std::string& entry) const {
        int n = 0;
        // Compares whole lines, so "zone enter walker" does not count "walker enter zone".
        for (const auto& e : log) n += (e == entry);
        return n;
    }

    // Declared before physics, which is built from it and destroyed before it.
    platform::World world;
    platform::PhysicsWorld physics{world};
    Log log;
};

}  // namespace physics_test
