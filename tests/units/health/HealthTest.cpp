/*
 * Checks how Health turns damage, invulnerability and resets into events and state. The fixture's
 * Build creates an object inside a world batch, writes the designer fields through Reflect,
 * subscribes loggers and only then ends the batch, so the reset made on creation is logged too. A
 * log entry joins the event name with the dead flag and the health read while the handler runs,
 * which lets a test pin down whether an event comes before or after the state change. Tests
 * interested only in later events clear the log after Build. The registration test at the end
 * needs no world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/World.h"
#include "units/Health.h"
#include "units/Register.h"

namespace {

// Sets designer fields by name, as scene data does, and remembers which
// names it met (so a renamed field shows up as a failure).
class DesignerValues final : public platform::FieldVisitor {
public:
    // The side is kept as an integer because the visitor has no overload for enums; Reflect hands
    // it over as an int32.
    DesignerValues(float health, AmmoType side) : health_(health), side_(static_cast<std::int32_t>(side)) {}
    std::vector<std::string> seen;

    // The name is recorded before it is compared, so a field this class does not know still shows
    // up in seen and keeps its value.
    void Visit(const char* name, float& v) override {
        seen.emplace_back(name);
        if (std::strcmp(name, "_health") == 0) v = health_;
    }
    void Visit(const char* name, std::int32_t& v) override {
        seen.emplace_back(name);
        if (std::strcmp(name, "_characterType") == 0) v = side_;
    }
    void Visit(const char* name, bool&) override { seen.emplace_back(name); }
    void Visit(const char* name, std::string&) override { seen.emplace_back(name); }
    void Visit(const char* name, glm::vec2&) override { seen.emplace_back(name); }
    void Visit(const char* name, glm::vec3&) override { seen.emplace_back(name); }
    void Visit(const char* name, glm::vec4&) override { seen.emplace_back(name); }
    void Visit(const char* name, glm::quat&) override { seen.emplace_back(name); }
    void VisitRef(const char* name, platform::RefField&) override { seen.emplace_back(name); }
    void VisitAsset(const char* name, platform::AssetField&) override { seen.emplace_back(name); }
    void VisitRecord(const char* name, platform::RecordField&) override { seen.emplace_back(name); }
    void VisitArray(const char* name, platform::ArrayField&) override { seen.emplace_back(name); }

private:
    float health_;
    std::int32_t side_;
};

// A soldier object with a Health read from designer values, and a log of
// its events with the state each handler saw.
class HealthTest : public ::testing::Test {
protected:
    // Fields and handlers must be in place before EndBatch, since that is when the component wakes
    // and resets itself. Handlers added later would miss the first HealthReseted, and fields
    // written later would miss the copy into the current health.
    void Build(float fullHealth, AmmoType side = AmmoType::Friend) {
        world_.BeginBatch();
        auto* go = world_.CreateObject("Soldier");
        health = go->AddComponent<Health>();
        DesignerValues values(fullHealth, side);
        health->Reflect(values);
        health->Hited.Add(this, [this] { Log("Hited"); });
        health->Died.Add(this, [this] { Log("Died"); });
        health->HealthReseted.Add(this, [this] { Log("HealthReseted"); });
        world_.EndBatch();  // Awake: the creation reset
        world_.Step(1 / 60.f);
    }
    void Log(const char* name) {
        // The cast drops any fraction to keep the entries short, for example "Hited alive 10". The
        // amounts used in these tests are whole, so nothing is lost.
        events.push_back(std::string(name) + (health->IsDead() ? " dead " : " alive ") +
                         std::to_string(static_cast<int>(health->LastHealth())));
    }

    platform::World world_;
    // Null until Build has run, and Log reads through it, so a test calls Build before anything
    // else.
    Health* health = nullptr;
    std::vector<std::string> events;
};

struct DamageCase {
    const char* name;
    float full;
    std::vector<float> hits;
    std::vector<std::string> expected;  // after the creation reset
    float healthAfter;
    bool deadAfter;
};

class HealthDamage : public HealthTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HealthDamage, HitsAboveZeroThenOneDeath) {
    const DamageCase& c = GetParam();
    Build(c.full);
    events.clear();
    // The hits land on one Health in turn. From 10, the row {4, 4, 2, 4} goes to 6, 2 and 0, and
    // the last 4 finds it dead and is dropped.
    for (float hit : c.hits) health->TakeDamage(hit);
    EXPECT_EQ(events, c.expected);
    EXPECT_FLOAT_EQ(health->LastHealth(), c.healthAfter);
    EXPECT_EQ(health->IsDead(), c.deadAfter);
}

// A killing hit raises Died alone, without Hited, and Died comes after the health is set to 0.
// That is why three effective hits give two Hited entries and one Died.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthDamage,
    ::testing::Values(
        // Hited is raised before the health drops, so handlers see the old value.
        DamageCase{"ExactZeroKillsOnceAndLaterHitsDoNothing", 10, {4, 4, 2, 4},
                   {"Hited alive 10", "Hited alive 6", "Died dead 0"}, 0, true},
        DamageCase{"OverkillDiesOnceAtZero", 10, {25, 25}, {"Died dead 0"}, 0, true},
        DamageCase{"NegativeDamageHealsPastFull", 10, {-5}, {"Hited alive 10"}, 15, false},
        DamageCase{"ZeroDamageIsAHitThatChangesNothing", 10, {0}, {"Hited alive 10"}, 10, false},
        DamageCase{"ZeroFullHealthDiesOnTheFirstHit", 0, {0}, {"Died dead 0"}, 0, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace

TEST_F(HealthTest, CreationResetsToFullHealthFromDesignerValues) {
    Build(10, AmmoType::Enemy);
    EXPECT_EQ(events, std::vector<std::string>{"HealthReseted alive 0"}) << "raised before the values are restored";
    EXPECT_FLOAT_EQ(health->LastHealth(), 10);
    EXPECT_EQ(health->CharacterType(), AmmoType::Enemy);
    EXPECT_FALSE(health->IsDead());
}

TEST_F(HealthTest, InvulnerabilityDropsEvenAKillingHitAndIsNotDeferred) {
    Build(10);
    events.clear();
    health->BecomeInvulnerable();
    // 100 would kill from 10. Were the hit only postponed, the later 3 would not leave exactly 7.
    health->TakeDamage(100);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(health->LastHealth(), 10);
    health->StopBeingInvulnerable();
    health->TakeDamage(3);
    EXPECT_FLOAT_EQ(health->LastHealth(), 7) << "the dropped hit is not applied later";
}

TEST_F(HealthTest, ResetOfADeadHealthRaisesFirstThenRestoresAndKeepsInvulnerability) {
    Build(10);
    // The kill must come before BecomeInvulnerable, otherwise the hit would be dropped and the
    // reset would start from a living soldier.
    health->TakeDamage(10);
    health->BecomeInvulnerable();
    events.clear();
    health->ResetHealth();
    EXPECT_EQ(events, std::vector<std::string>{"HealthReseted dead 0"}) << "handlers still see the dead state";
    EXPECT_FALSE(health->IsDead());
    EXPECT_FLOAT_EQ(health->LastHealth(), 10);
    EXPECT_TRUE(health->IsInvulnerable());
}

TEST_F(HealthTest, DiesAgainAfterAReset) {
    Build(5);
    health->TakeDamage(5);
    health->ResetHealth();
    events.clear();
    health->TakeDamage(6);
    EXPECT_EQ(events, std::vector<std::string>{"Died dead 0"});
}

TEST_F(HealthTest, HealingFromInsideDiedLeavesTheSoldierAlive) {
    Build(5);
    // This runs inside TakeDamage, after the logging handler. The result holds only if TakeDamage
    // writes nothing more to the health or the dead flag once Died has been raised; otherwise it
    // would undo the reset.
    health->Died.Add(this, [this] { health->ResetHealth(); });
    health->TakeDamage(9);
    EXPECT_FALSE(health->IsDead());
    EXPECT_FLOAT_EQ(health->LastHealth(), 5);
}

TEST(HealthRegistration, IsRegisteredWithItsTwoDesignerFields) {
    RegisterUnitsComponents();
    ASSERT_NE(platform::ComponentRegistry::Global().Find("Health"), nullptr);
    Health h;
    DesignerValues values(1, AmmoType::Enemy);
    h.Reflect(values);
    // Comparing whole vectors fixes the order and number of the fields as well as their names.
    EXPECT_EQ(values.seen, (std::vector<std::string>{"_health", "_characterType"}));
}
