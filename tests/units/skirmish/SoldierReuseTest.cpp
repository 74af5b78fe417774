// A soldier that died comes back from the template pool as the barrack's
// next trainee, and lives as a freshly copied one would: the skirmish is run
// twice from one seed, with the game's pool and with the pool switched off
// (every soldier and shot a new copy), the first trained soldier is wounded
// at the same moment in both and left to die, and its replacement is
// compared between the runs — as it is trained, once it waits at its slot —
// and so is the whole battle after it, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/TraceHash.h"
#include "battle/CharacterPosition.h"
#include "platform/data/TemplatePool.h"
#include "platform/present/Animator.h"
#include "units/BotAnimations.h"
#include "units/DeathTimerView.h"
#include "units/skirmish/SkirmishFixture.h"
#include "units/Ammunition.h"

using namespace skirmish_testing;

namespace {

constexpr std::uint32_t kSeed = 14;
constexpr const char* kRifleman = "templates/soldiers/RifleM1.json";  // the skirmish barrack's soldier

std::string Vec(const glm::vec3& v) {
    std::ostringstream out;
    out << v.x << ' ' << v.y << ' ' << v.z;
    return out.str();
}

/// What can be seen of a soldier, one line per part, so a difference names the part.
std::string Describe(const FriendlyBot& bot) {
    std::ostringstream out;
    const platform::GameObject& go = *bot.GetGameObject();
    out << "object: " << go.Path() << (go.ActiveInHierarchy() ? " active" : " off") << '\n';
    out << "position: " << Vec(bot.GetTransform()->Position()) << '\n';
    out << "state: " << StateOf(&bot) << '\n';
    const Health& health = *bot.HealthPublic();
    out << "health: " << health.LastHealth() << (health.IsDead() ? " dead" : "")
        << (health.IsInvulnerable() ? " invulnerable" : "") << (bot.IsDying() ? " dying" : "") << '\n';
    out << "rounds: " << bot.Ammunition()->LastBulletCount() << '\n';
    const Velmor::IdleGame::CharacterPosition* slot = bot.TargetPosition();
    out << "slot: " << (slot ? slot->GetGameObject()->Path() + " held by " + std::to_string(slot->BotsOnPosition()) : "-")
        << '\n';
    out << "target: " << (bot.Target() ? bot.Target()->GetGameObject()->Path() : "-") << '\n';
    out << "reload queue: " << (bot.ReloadQueue() ? "joined" : "-") << '\n';
    out << "stack: " << bot.StackPresenter()->Count() << '\n';
    const auto* agent = go.GetComponent<platform::NavMeshAgent>();
    out << "agent: " << (agent->HasDestination() ? Vec(agent->Destination()) : "no destination")
        << (agent->PathPending() ? " pending" : "") << ", corners " << agent->Corners().size() << '\n';
    const auto* animations = go.GetComponentInChildren<BotAnimations>();
    const auto* animator = go.GetComponentInChildren<platform::Animator>();
    out << "animation: " << animations->ActiveAnimation() << " in " << animator->CurrentStateName() << '\n';
    out << "listeners: died " << bot.Died.Count() << ", fell " << bot.PreDied.Count() << ", prepared "
        << bot.Prepared.Count() << ", healed " << bot.Healed.Count() << '\n';
    out << "death countdown: " << bot.DeathTimerView()->DeathFillAmount() << '\n';
    return out.str();
}

struct Life {
    std::string atTraining;        ///< the replacement as it is trained
    std::string atItsSlot;         ///< … when it first waits at its slot
    std::vector<std::uint64_t> battle;  ///< the battle's hash, every frame from its training on
    bool parked = false;           ///< the replacement was a parked copy (no new one was made)
    int trainedAt = 0;
};

class SoldierReuseTest : public SkirmishTest {
protected:
    Life Play(bool pooled) {
        Start(kSeed);
        if (!pooled) {
            World().SetRecycler(nullptr);
            World().Provide<platform::TemplatePool>(nullptr);
        }
        Life run;
        EXPECT_TRUE(StepUntil([&] { return !trained_.empty() && StateOf(trained_[0].Get()) == "BotShootState"; }, 60.0f))
            << "the first soldier fights";
        FriendlyBot* first = trained_.at(0).Get();
        // The test listens to it and never lets go, as a tally of the dead
        // would: a later life must not be heard as this one.
        Follow(first);
        first->HealthPublic()->StopBeingInvulnerable();
        first->HealthPublic()->TakeDamage(1.0e6f);
        EXPECT_TRUE(StepUntil([&] { return !trained_[0]; }, 15.0f)) << "it dies and its body is removed";
        const platform::TemplatePool* pool = World().Get<platform::TemplatePool>();
        const platform::Template& rifleman = game_->Assets().LoadTemplate(kRifleman);
        // The barrack made its largest squad ready at load: the dead one is parked among those.
        const std::size_t parked = pool ? pool->Parked(rifleman) : 0;
        run.parked = parked >= 1;
        const std::size_t before = trained_.size();
        EXPECT_TRUE(StepUntil([&] { return trained_.size() > before; }, 30.0f)) << "a replacement is trained";
        FriendlyBot* next = trained_.back().Get();
        run.parked = run.parked && next == first && pool->Parked(rifleman) == parked - 1 && pool->InUse(next->GetGameObject());
        run.trainedAt = Frame();
        run.atTraining = Describe(*next);
        const platform::Ref<FriendlyBot> replacement(next);
        for (int frame = 0; frame < 40 * 60; ++frame) {
            Step();
            run.battle.push_back(BattleHash(World()));
            if (run.atItsSlot.empty() && replacement && StateOf(replacement.Get()) == "BotWaitToTargetState")
                run.atItsSlot = Describe(*replacement);
        }
        return run;
    }
};

}  // namespace

TEST_F(SoldierReuseTest, AReplacementFromThePoolLivesAsANewCopyWould) {
    const Life copied = Play(false);
    const Life pooled = Play(true);
    ASSERT_FALSE(copied.parked) << "without the pool the replacement is a new copy";
    ASSERT_TRUE(pooled.parked) << "with the pool the replacement is the dead soldier, parked and trained again";
    ASSERT_EQ(pooled.trainedAt, copied.trainedAt);
    EXPECT_EQ(pooled.atTraining, copied.atTraining);
    ASSERT_FALSE(copied.atItsSlot.empty()) << "the replacement reaches its slot";
    EXPECT_EQ(pooled.atItsSlot, copied.atItsSlot);
    ASSERT_EQ(pooled.battle.size(), copied.battle.size());
    for (std::size_t i = 0; i < copied.battle.size(); ++i)
        ASSERT_EQ(pooled.battle[i], copied.battle[i]) << "the battles part " << i << " frames after the training";
}
