#pragma once
// The skirmish scene run headless through the app's Game, with two records:
//   - a journal of every soldier's state switches: after each frame the
//     current state of every soldier's machine is read and a change is
//     written down with the frame;
//   - the happenings of the soldiers the test follows (Follow): the events
//     that trigger their transitions, with the frame they were raised in.
// Frames count from 1; frame n is the n-th Step.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include "app/Game.h"
#include "battle/EnemySpawner.h"
#include "battle/FriendlyBotSpawner.h"
#include "platform/data/Template.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "stacks/StackPresenter.h"
#include "stacks/StackableObjectPresenter.h"
#include "units/Bot.h"
#include "units/BotMovement.h"
#include "units/Enemy.h"
#include "units/FriendlyBot.h"
#include "units/Health.h"
#include "units/EnemyBotReloadWeaponState.h"
#include "units/MovingStates.h"
#include "units/State.h"
#include "units/StateMachine.h"
#include "weapons/Weapon.h"

namespace skirmish_testing {

using Velmor::IdleGame::Enemy;
using Velmor::IdleGame::FriendlyBot;

constexpr float kFrame = 1.0f / 60.0f;

/// One state switch of one soldier: the state it stood in after `frame`
/// ("off" while its object is switched off).
struct Switch {
    int frame;
    std::string state;  // registered type name, "-" for none
};

/// One event of a followed soldier.
struct Happening {
    int frame;
    std::string what;
};

/// The state a soldier's machine stands in, by registered type name ("-" for none).
inline std::string StateOf(const Bot* bot) {
    const StateMachine* machine = bot ? bot->GetGameObject()->GetComponent<StateMachine>() : nullptr;
    const State* state = machine ? machine->CurrentState() : nullptr;
    return state ? state->TypeName() : "-";
}

class SkirmishTest : public testing::Test {
protected:
    void TearDown() override {
        game_.reset();
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    }

    /// Starts the skirmish afresh (also after an earlier Start: records and
    /// saved data are dropped).
    void Start(std::uint32_t seed) {
        game_.reset();
        frame_ = running_ = 0;
        journal_.clear();
        happenings_.clear();
        trained_.clear();
        wavesCleared_.clear();
        enemyDeaths_.clear();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("armybase_skirmish_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(dataDir_);
        GameOptions options;
        options.dataDir = dataDir_;
        options.startScene = "Skirmish";
        options.seed = seed;
        options.printSceneLoads = false;
        game_ = std::make_unique<Game>(options);
        game_->Start();
        barrack_ = Find("Barrack")->GetComponent<FriendlyBotSpawner>();
        spawner_ = Find("Enemy Spawner")->GetComponent<EnemySpawner>();
        barrack_->FriendlyBotSpawned.Add(this, [this](FriendlyBot* bot) {
            trained_.emplace_back(bot);
            Happen(bot, "Spawned");
        });
        spawner_->EnemySpawned.Add(this, [this](Enemy* enemy) {
            // Each pooled enemy is followed from its first spawn on, once.
            if (FramesOf(KeyOf(enemy), "Spawned").empty()) Follow(enemy);
            Happen(enemy, "Spawned");
        });
        spawner_->WaveCleared.Add(this, [this](int) { wavesCleared_.push_back(running_); });
    }

    platform::World& World() { return game_->GetWorld(); }
    platform::GameObject* Find(const std::string& name) {
        platform::GameObject* go = World().FindObject(name);
        EXPECT_NE(go, nullptr) << "no object '" << name << "' in the skirmish";
        return go;
    }
    /// Frames run so far.
    int Frame() const { return frame_; }

    void Step() {
        running_ = frame_ + 1;
        game_->Step(kFrame);
        frame_ = running_;
        Note();
    }
    /// Steps until `done` holds (at most `seconds`); whether it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        const int limit = frame_ + static_cast<int>(seconds / kFrame);
        while (!done() && frame_ < limit) Step();
        return done();
    }
    void Seconds(float seconds) {
        StepUntil([] { return false; }, seconds);
    }

    // --- what the test follows ------------------------------------------
    // Soldiers go by their handle, not their address: a soldier trained after
    // another was destroyed may take its memory. Take the key while it lives.
    using Key = std::pair<std::uint32_t, std::uint32_t>;
    static Key KeyOf(const Bot* bot) {
        const platform::Handle h = platform::LifetimeOf(bot);
        return {h.index, h.generation};
    }

    /// Records the events that trigger `bot`'s transitions (from now on).
    void Follow(Bot* bot) {
        bot->TargetChoosed.Add(this, [this, bot] { Happen(bot, "TargetChoosed"); });
        bot->TargetReseting.Add(this, [this, bot] { Happen(bot, "TargetReseting"); });
        bot->TargetNotDetected.Add(this, [this, bot] { Happen(bot, "TargetNotDetected"); });
        bot->Reloaded.Add(this, [this, bot] { Happen(bot, "Reloaded"); });
        bot->Movement()->Completed.Add(this, [this, bot] { Happen(bot, "MoveCompleted"); });
        bot->Weapon()->AmmoOuted.Add(this, [this, bot] { Happen(bot, "AmmoOuted"); });
        if (auto* friendly = dynamic_cast<FriendlyBot*>(bot)) {
            friendly->PreDied.Add(this, [this, bot](FriendlyBot*) { Happen(bot, "PreDied"); });
            friendly->Healed.Add(this, [this, bot] { Happen(bot, "Healed"); });
            friendly->Died.Add(this, [this, bot](FriendlyBot*) { Happen(bot, "Died"); });
            friendly->Offensiving.Add(this, [this, bot] { Happen(bot, "Offensiving"); });
            friendly->Prepared.Add(this, [this, bot](FriendlyBot*) { Happen(bot, "Prepared"); });
            bot->GetGameObject()->GetComponent<BotOffensiveState>()->Completed.Add(
                this, [this, bot] { Happen(bot, "OffensiveCompleted"); });
        } else if (auto* enemy = dynamic_cast<Enemy*>(bot)) {
            enemy->Died.Add(this, [this, bot](Enemy*) { Happen(bot, "Died"); });
            enemy->Prepared.Add(this, [this, bot](Enemy*) { Happen(bot, "Prepared"); });
            bot->GetGameObject()->GetComponent<EnemyBotReloadWeaponState>()->Timer().Completed.Add(
                this, [this, bot] { Happen(bot, "ReloadTimeOver"); });
        }
    }
    /// Every enemy's deaths, followed or not.
    void CountEnemyDeaths() {
        for (Enemy* e : World().FindComponents<Enemy>(true))
            e->Died.Add(this, [this, e](Enemy*) { enemyDeaths_.push_back({running_, e}); });
    }

    const std::vector<Switch>& Journal(Key bot) { return journal_[bot]; }
    std::string JournalText(Key bot) {
        std::string out;
        for (const Switch& s : Journal(bot)) out += (out.empty() ? "" : " ") + s.state + "@" + std::to_string(s.frame);
        return out;
    }
    /// The journal as one letter per state (see kLetters), for patterns of a life.
    std::string JournalLetters(Key bot) {
        static const std::map<std::string, char> kLetters = {
            {"MoveToReloadState", 'R'}, {"MoveToBattleState", 'B'}, {"BotWaitToTargetState", 'W'},
            {"BotShootState", 'S'},     {"BotOffensiveState", 'O'}, {"BotPredieState", 'P'},
            {"BotMoveState", 'M'},      {"EnemyBotReloadWeaponState", 'L'}, {"BotDieState", 'D'},
            {"off", '_'},               {"-", '-'}};
        std::string out;
        for (const Switch& sw : Journal(bot)) {
            auto it = kLetters.find(sw.state);
            out += it == kLetters.end() ? '?' : it->second;
        }
        return out;
    }
    const std::vector<Happening>& Happenings(Key bot) { return happenings_[bot]; }
    std::string HappeningsText(Key bot) {
        std::string out;
        for (const Happening& h : Happenings(bot)) out += (out.empty() ? "" : " ") + h.what + "@" + std::to_string(h.frame);
        return out;
    }
    /// Frames at which `bot` raised `what`.
    std::vector<int> FramesOf(Key bot, const std::string& what) {
        std::vector<int> frames;
        for (const Happening& h : Happenings(bot))
            if (h.what == what) frames.push_back(h.frame);
        return frames;
    }
    /// True when `bot` raised `what` in `frame` or the frame before: a
    /// transition fires at the machine's next per-frame step, which is in the
    /// same frame when its trigger came before it.
    bool RaisedJustBefore(Key bot, const std::string& what, int frame) {
        for (int f : FramesOf(bot, what))
            if (f == frame || f == frame - 1) return true;
        return false;
    }

    // --- the player -------------------------------------------------------
    /// The player walks (teleported) to `point`.
    void PlayerTo(const glm::vec3& point) {
        Find("Player")->GetComponent<platform::NavMeshAgent>()->Warp(point);
    }
    /// Puts a medical kit on the player's back, as if taken from the factory's shelf.
    void GiveMedKit() {
        const platform::Template& tpl = game_->Assets().LoadTemplate("templates/items/MedKit.json");
        platform::GameObject* kit = platform::Instantiate(World(), tpl, nullptr, glm::vec3(0), glm::quat(1, 0, 0, 0));
        auto* item = kit->GetComponent<Velmor::IdleGame::StackableObjectPresenter>();
        Find("Player")->GetComponent<Velmor::IdleGame::StackPresenter>()->AddToStack(item->Stackable());
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<Game> game_;
    FriendlyBotSpawner* barrack_ = nullptr;
    EnemySpawner* spawner_ = nullptr;
    std::vector<platform::Ref<FriendlyBot>> trained_;  // in training order
    std::vector<int> wavesCleared_;
    struct Death {
        int frame;
        const Enemy* enemy;
    };
    std::vector<Death> enemyDeaths_;

private:
    void Happen(const Bot* bot, const std::string& what) { happenings_[KeyOf(bot)].push_back({running_, what}); }
    void Note() {
        for (Bot* bot : World().FindComponents<Bot>(true)) {
            auto& entries = journal_[KeyOf(bot)];
            // A pooled enemy switched off reads "off" whatever its machine holds.
            const std::string state = bot->GetGameObject()->ActiveInHierarchy() ? StateOf(bot) : "off";
            if (entries.empty() || entries.back().state != state) entries.push_back({frame_, state});
        }
    }

    int frame_ = 0;
    int running_ = 0;  // the frame being run (events are stamped with it)
    std::map<Key, std::vector<Switch>> journal_;
    std::map<Key, std::vector<Happening>> happenings_;
};

}  // namespace skirmish_testing
