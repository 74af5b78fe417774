#pragma once
// A small firing range built in code, on the item-flow scene (physics,
// presentation, UI, the repository's assets) plus the navmesh and the
// weapon, soldier and battle component types. Soldiers here are capsules with
// a Health; the real projectile templates are copied from assets/templates.
//
//     WeaponsScene s;
//     Health* enemy = s.Target("Enemy", {0, 0, 5}, AmmoType::Enemy, 10);
//     s.Wake();
//     SmallCaliberBullet* b = s.Fire<SmallCaliberBullet>(kRifleBullet, {0, 1, 0}, {0, 0, 1}, 4, AmmoType::Friend);
//     s.Seconds(0.5f);
#include <string>

#include "battle/Register.h"
#include "platform/data/Template.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/nav/NavMeshAgent.h"
#include "stacks/zones/ItemFlowScene.h"
#include "units/Ammunition.h"
#include "units/BotMovement.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/Bullet.h"
#include "weapons/Register.h"
#include "weapons/Weapon.h"

namespace weapons_testing {

using itemflow_testing::kFrame;

inline constexpr const char* kRifleBullet = "templates/weapons/RifleBullet.json";
inline constexpr const char* kSmgBullet = "templates/weapons/SubmachineGunBullet.json";
inline constexpr const char* kShell = "templates/weapons/BazookaShell.json";

inline std::string Side(AmmoType side) { return side == AmmoType::Enemy ? "Enemy" : "Friend"; }

/// The parts of an armed soldier built by WeaponsScene::Soldier.
struct Armed {
    platform::GameObject* go = nullptr;
    Bot* bot = nullptr;
    Health* health = nullptr;
    Ammunition* magazine = nullptr;
    Weapon* weapon = nullptr;
    platform::Transform* muzzle = nullptr;
};

/// Height and reach of a soldier's muzzle above its feet.
inline constexpr glm::vec3 kMuzzle{0.0f, 1.2f, 0.6f};

class WeaponsScene : public itemflow_testing::ItemFlowScene {
public:
    WeaponsScene() {
        RegisterWeaponsComponents();
        RegisterBattleComponents();
        physics.SetLayers(Assets().Load<platform::CollisionLayers>(platform::CollisionLayers::AssetPath));
    }

    /// A soldier-sized capsule (radius 0.4, 1.8 high, feet at `feet`) with a Health.
    Health* Target(const std::string& name, glm::vec3 feet, AmmoType side, float hitPoints) {
        platform::GameObject* go = Object(name, feet);
        auto* capsule = go->AddComponent<platform::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetLayer(side == AmmoType::Enemy ? "EnemySoldier" : "FriendSoldier");
        return Add<Health>(go, R"({"_health": )" + std::to_string(hitPoints) + R"(, "_characterType": )" +
                                   std::to_string(static_cast<int>(side)) + "}");
    }

    /// A soldier of side `side` (FriendlyBot for Friend, Enemy for Enemy)
    /// standing at `feet` and facing +z, carrying a weapon `W` that starts
    /// switched off, with a magazine of `rounds` and the weapon's designer
    /// `fields` on top of the wiring (soldier, magazine, muzzle, side).
    template <class W>
    Armed Soldier(const std::string& name, glm::vec3 feet, AmmoType side, int rounds, const std::string& fields,
                  float hitPoints = 100) {
        Armed a;
        a.health = Target(name, feet, side, hitPoints);
        a.go = a.health->GetGameObject();
        a.magazine = Add<Ammunition>(a.go, R"({"_bulletCount": )" + std::to_string(rounds) + "}");
        a.go->AddComponent<platform::NavMeshAgent>();
        a.go->AddComponent<BotMovement>();
        if (side == AmmoType::Friend) a.bot = a.go->AddComponent<Velmor::IdleGame::FriendlyBot>();
        else a.bot = a.go->AddComponent<Velmor::IdleGame::Enemy>();
        a.muzzle = Object("Muzzle", feet + kMuzzle, a.go)->GetTransform();
        platform::Json f = platform::Json::parse(fields);
        f["Bot"] = {{"ref", name}};
        f["Ammunition"] = {{"ref", name}};
        f["ShootPoint"] = {{"ref", name + "/Muzzle"}};
        f["Type"] = static_cast<int>(side);
        a.weapon = Add<W>(a.go, f.dump());
        a.weapon->SetEnabled(false);
        return a;
    }

    /// A solid box without a Health.
    platform::GameObject* Wall(const std::string& name, glm::vec3 center, glm::vec3 size) {
        platform::GameObject* go = Object(name, center);
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->SetSize(size);
        box->SetLayer("Wall");
        return go;
    }

    /// A thin ground trigger volume marked as grass.
    platform::GameObject* GrassPatch(const std::string& name, glm::vec3 center, glm::vec3 size) {
        platform::GameObject* go = Object(name, center);
        auto* box = go->AddComponent<platform::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        box->SetLayer("Grass");
        go->AddComponent<Grass>();
        return go;
    }

    /// A projectile from `templatePath` at `at`, facing `forward`, with
    /// `damage` and `side` (and `shooter`, when given). A shell gets
    /// `forward` as its velocity.
    template <class B>
    B* Fire(const std::string& templatePath, glm::vec3 at, glm::vec3 forward, float damage, AmmoType side,
            platform::GameObject* shooter = nullptr) {
        const platform::Template& tpl = Assets().LoadTemplate(templatePath);
        platform::GameObject* go = platform::Instantiate(world, tpl, nullptr, at, glm::quat(1, 0, 0, 0));
        go->GetTransform()->LookAt(at + glm::normalize(forward));
        B* b = go->GetComponent<B>();
        b->SetDamage(damage, side);
        if (shooter) b->SetShooter(shooter);
        if (auto* body = go->GetComponent<platform::Rigidbody>()) body->SetVelocity(forward);
        return b;
    }

    /// Live (not yet destroyed) objects named `name`.
    int Count(const std::string& name) const {
        int n = 0;
        CountIn(world.Roots(), name, n);
        return n;
    }

    platform::Navigation nav{world};

private:
    static void CountIn(const std::vector<platform::GameObject*>& objects, const std::string& name, int& n) {
        for (platform::GameObject* go : objects) {
            if (go->Name() == name && !go->IsDestroying()) ++n;
            std::vector<platform::GameObject*> children;
            for (platform::Transform* c : go->GetTransform()->Children()) children.push_back(c->GetGameObject());
            CountIn(children, name, n);
        }
    }
};

}  // namespace weapons_testing
