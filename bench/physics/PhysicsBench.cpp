// Cost of one physics step on a battlefield-like scene: kinematic soldiers
// (capsules) standing and walking on a grid, trigger zones among them, and
// fast projectiles (dynamic, continuous collision) flying through. The
// layered variant puts the same scene on the game's collision layers: the
// near half of the soldiers is the shooters' own side (their bullets fly
// through it), the zones are on a layer bullets ignore.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/World.h"
#include "support/CountingAllocator.h"

namespace {

using platform::GameObject;

struct Field {
    platform::World world;
    platform::PhysicsWorld physics{world};
    std::vector<GameObject*> walkers;
    std::vector<platform::Rigidbody*> shots;
    float extent = 0.0f;  // half the side of the square the soldiers stand on
    int frame = 0;

    Field(int soldiers, int triggers, int projectiles, bool layered = false) {
        if (layered) {
            platform::CollisionLayers layers({"Default", "Zone", "FriendSoldier", "EnemySoldier", "FriendBullet"});
            layers.SetInteract("FriendBullet", "Default", false);
            layers.SetInteract("FriendBullet", "EnemySoldier");
            layers.SetInteract("Zone", "FriendSoldier");
            layers.SetInteract("Zone", "EnemySoldier");
            physics.SetLayers(layers);
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(soldiers))));
        constexpr float spacing = 1.5f;
        extent = 0.5f * spacing * static_cast<float>(side);
        for (int i = 0; i < soldiers; ++i) {
            GameObject* go = world.CreateObject("soldier");
            go->GetTransform()->SetPosition(
                {spacing * static_cast<float>(i % side) - extent, 0.9f, spacing * static_cast<float>(i / side) - extent});
            auto* c = go->AddComponent<platform::CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.8f);
            if (layered) c->SetLayer(i < soldiers / 2 ? "FriendSoldier" : "EnemySoldier");
            if (i % 3 == 0) walkers.push_back(go);
        }
        for (int i = 0; i < triggers; ++i) {
            GameObject* go = world.CreateObject("zone");
            const float t = static_cast<float>(i) / static_cast<float>(std::max(triggers, 1));
            go->GetTransform()->SetPosition({extent * std::cos(t * 37.0f), 0.5f, extent * std::sin(t * 53.0f)});
            auto* c = go->AddComponent<platform::BoxCollider>();
            c->SetSize({3, 1, 3});
            c->SetTrigger(true);
            if (layered) c->SetLayer("Zone");
        }
        for (int i = 0; i < projectiles; ++i) {
            GameObject* go = world.CreateObject("bullet");
            auto* c = go->AddComponent<platform::SphereCollider>();
            c->SetRadius(0.05f);
            if (layered) c->SetLayer("FriendBullet");
            auto* body = go->AddComponent<platform::Rigidbody>();
            body->SetUseGravity(false);
            shots.push_back(body);
            Relaunch(i);
        }
        world.Step(0.02f);
    }

    // Sends projectile i across the field again from its near edge.
    void Relaunch(int i) {
        platform::Rigidbody* body = shots[static_cast<std::size_t>(i)];
        const float x = -extent + 2.0f * extent * static_cast<float>((i * 7919) % 97) / 97.0f;
        body->GetTransform()->SetPosition({x, 1.2f, -extent - 2.0f});
        body->SetVelocity({0, 0, 100.0f + static_cast<float>(i % 5) * 25.0f});
    }

    void Step() {
        ++frame;
        const float sway = 0.05f * std::sin(static_cast<float>(frame) * 0.1f);
        for (GameObject* w : walkers) {
            glm::vec3 p = w->GetTransform()->Position();
            p.x += sway * 0.02f * 5.0f;
            w->GetTransform()->SetPosition(p);
        }
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const glm::vec3 p = shots[i]->GetTransform()->Position();
            // Stopped by a soldier, or through the field: fire again.
            if (p.z > extent + 2.0f || glm::length(shots[i]->Velocity()) < 50.0f) Relaunch(static_cast<int>(i));
        }
        world.Step(0.02f);  // exactly one physics step
    }
};

// One step of the level-sized scene: 300 kinematic colliders, 50 triggers, 50 fast projectiles.
void BM_PhysicsStepLevel(benchmark::State& state) {
    Field field(300, 50, 50);
    for (auto _ : state) field.Step();
    state.counters["pairs"] = static_cast<double>(field.physics.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStepLevel)->Unit(benchmark::kMicrosecond);

// The same scene on collision layers: bullets meet only enemy soldiers.
void BM_PhysicsStepLevelLayered(benchmark::State& state) {
    Field field(300, 50, 50, true);
    for (auto _ : state) field.Step();
    state.counters["pairs"] = static_cast<double>(field.physics.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStepLevelLayered)->Unit(benchmark::kMicrosecond);

// The level-sized scene with the game's rifle bullets instead of continuous
// bodies: a small trigger sphere without a rigid body that tests its own path
// with a ray each step and moves along it (the physics sweeps it too, as any
// fast collider moved by its transform).
void BM_PhysicsStepLevelRayBullets(benchmark::State& state) {
    Field field(300, 50, 0);
    std::vector<GameObject*> bullets;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = field.world.CreateObject("bullet");
        auto* c = go->AddComponent<platform::SphereCollider>();
        c->SetRadius(0.05f);
        c->SetTrigger(true);
        bullets.push_back(go);
    }
    auto launch = [&](std::size_t i) {
        const float x = -field.extent + 2.0f * field.extent * static_cast<float>((i * 7919) % 97) / 97.0f;
        bullets[i]->GetTransform()->SetPosition({x, 1.2f, -field.extent - 2.0f});
    };
    for (std::size_t i = 0; i < bullets.size(); ++i) launch(i);
    field.world.Step(0.02f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            platform::Transform* t = bullets[i]->GetTransform();
            const float step = (100.0f + static_cast<float>(i % 5) * 25.0f) * 0.02f;
            platform::RaycastHit hit;
            if (field.physics.Raycast(t->Position(), {0, 0, 1}, step, hit) || t->Position().z > field.extent + 2.0f)
                launch(i);  // a hit spends the bullet: fire again
            else
                t->SetPosition(t->Position() + glm::vec3(0, 0, step));
        }
        field.Step();
    }
    state.counters["pairs"] = static_cast<double>(field.physics.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStepLevelRayBullets)->Unit(benchmark::kMicrosecond);

// Growth with the number of colliders: three quarters soldiers, the rest
// split between triggers and projectiles.
void BM_PhysicsStepColliders(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Field field(n * 3 / 4, n / 8, n / 8);
    for (auto _ : state) field.Step();
    state.SetComplexityN(n);
}
BENCHMARK(BM_PhysicsStepColliders)->Arg(100)->Arg(200)->Arg(400)->Arg(700)->Arg(1000)->Complexity()->Unit(benchmark::kMicrosecond);

// Reading and setting a projectile's velocity, as weapons and shells do each frame.
void BM_RigidbodyVelocity(benchmark::State& state) {
    Field field(0, 0, 1);
    platform::Rigidbody* body = field.shots[0];
    const auto before = bench::Allocations();
    for (auto _ : state) {
        glm::vec3 v = body->Velocity();
        v.x += 1.0f;
        body->SetVelocity(v);
    }
    state.counters["allocations_per_call"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RigidbodyVelocity);

}  // namespace

BENCHMARK_MAIN();
