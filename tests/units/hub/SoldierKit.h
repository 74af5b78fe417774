#pragma once
// Soldiers built in code on the item-flow test scene: a root with a small
// collider, Health, Ammunition, BotMovement, a rifle (switched off) and the
// side's soldier component,
// and slots (CharacterPosition) to put them on. Every soldier's events are
// written to one log as "<name>.<event>".
#include <string>
#include <vector>

#include "battle/CharacterPosition.h"
#include "stacks/zones/ItemFlowScene.h"
#include "units/Ammunition.h"
#include "units/BotMovement.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "weapons/Weapon.h"

namespace soldier_testing {

using Velmor::IdleGame::CharacterPosition;
using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

class SoldierKit {
public:
    itemflow_testing::ItemFlowScene s;
    std::vector<std::string> log;

    template <class B>
    B* Soldier(const std::string& name, float health = 10.0f, int magazine = 3) {
        platform::GameObject* go = s.Object(name, {static_cast<float>(count_++) * 3.0f, 0, 0});
        go->AddComponent<platform::SphereCollider>()->SetRadius(0.3f);
        const int side = std::is_same_v<B, Enemy> ? 0 : 1;
        s.Add<Health>(go, "{\"_health\": " + std::to_string(health) + ", \"_characterType\": " + std::to_string(side) + "}");
        s.Add<Ammunition>(go, "{\"_bulletCount\": " + std::to_string(magazine) + "}");
        go->AddComponent<BotMovement>();
        // The shooting state switches the weapon on; here it starts off.
        s.Add<RifleM1>(go, "{\"Damage\": 1, \"Type\": " + std::to_string(side) + "}")->SetEnabled(false);
        B* bot = go->AddComponent<B>();
        Record(bot, name);
        return bot;
    }
    CharacterPosition* Slot(const std::string& name) {
        return s.Object(name)->AddComponent<CharacterPosition>();
    }

    /// Joined log since the last call.
    std::string Take() {
        std::string out;
        for (const auto& e : log) out += (out.empty() ? "" : " ") + e;
        log.clear();
        return out;
    }

private:
    void Note(const std::string& entry) { log.push_back(entry); }
    void Record(Bot* bot, const std::string& n) {
        bot->StateMachineReseting.Add(this, [this, n] { Note(n + ".StateMachineReseting"); });
        bot->ItemCollected.Add(this, [this, n](Bot*) { Note(n + ".ItemCollected"); });
        bot->TargetChoosed.Add(this, [this, n] { Note(n + ".TargetChoosed"); });
        bot->Shooted.Add(this, [this, n](Bot*) { Note(n + ".Shooted"); });
        bot->TargetReseting.Add(this, [this, n] { Note(n + ".TargetReseting"); });
        bot->Reloading.Add(this, [this, n](Bot*) { Note(n + ".Reloading"); });
        if (auto* enemy = dynamic_cast<Enemy*>(bot)) {
            enemy->Died.Add(this, [this, n](Enemy*) { Note(n + ".Died"); });
        } else if (auto* friendly = dynamic_cast<FriendlyBot*>(bot)) {
            friendly->PreDied.Add(this, [this, n](FriendlyBot*) { Note(n + ".PreDied"); });
            friendly->Died.Add(this, [this, n](FriendlyBot*) { Note(n + ".Died"); });
            friendly->Healed.Add(this, [this, n] { Note(n + ".Healed"); });
            friendly->Reloading.Add(this, [this, n](FriendlyBot*) { Note(n + ".FriendlyReloading"); });
            friendly->Offensiving.Add(this, [this, n] { Note(n + ".Offensiving"); });
        }
    }
    int count_ = 0;
};

}  // namespace soldier_testing
