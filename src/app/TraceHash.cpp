/*
 * Folds soldiers, wallets and stacks, in that order, into one running hash, so that two runs can
 * be compared by a single number. AddSoldier and BattleHash feed the same accumulator step by
 * step, which makes the result depend on order as well as on values: moving or adding a field
 * makes new hashes incomparable with recorded ones. BattleHash starts a new hasher on every call,
 * and TraceLine formats its result for printing.
 */
#include "app/TraceHash.h"

#include <bit>
#include <cstdio>
#include <string_view>

#include "economy/CurrencyHolder.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/World.h"
#include "stacks/StackPresenter.h"
#include "units/Bot.h"
#include "units/Health.h"
#include "units/State.h"
#include "units/StateMachine.h"

namespace {

class Fnv1a {
public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
    }
    void Text(std::string_view s) {
        Bytes(s.data(), s.size());
        Bytes("", 1);  // a separator, so "ab"+"c" and "a"+"bc" differ
    }
    // Takes the eight bytes in the machine's own byte order, so hashes compare only between
    // machines that share it.
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    // Bit patterns, not values: a difference in the last bit is a difference.
    void Float(float v) { Int(std::bit_cast<std::int32_t>(v)); }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

void AddSoldier(Fnv1a& h, const Bot& bot) {
    const platform::GameObject* go = bot.GetGameObject();
    h.Text(go->Path());
    h.Int(go->ActiveInHierarchy() ? 1 : 0);
    const glm::vec3 p = bot.GetTransform()->Position();
    h.Float(p.x);
    h.Float(p.y);
    h.Float(p.z);
    const StateMachine* machine = go->GetComponent<StateMachine>();
    const State* state = machine ? machine->CurrentState() : nullptr;
    // A soldier with no machine or no current state still adds a name, so losing the state changes
    // the hash.
    h.Text(state ? state->TypeName() : "-");
    if (const Health* health = bot.HealthPublic()) {
        h.Float(health->LastHealth());
        h.Int(health->IsDead() ? 1 : 0);
    }
}

}  // namespace

std::uint64_t BattleHash(const platform::World& world) {
    Fnv1a h;
    const auto soldiers = world.FindComponents<Bot>(true);
    h.Int(static_cast<std::int64_t>(soldiers.size()));
    for (const Bot* bot : soldiers) AddSoldier(h, *bot);
    for (const auto* wallet : world.FindComponents<Velmor::IdleGame::CurrencyHolder>(true)) h.Int(wallet->Value());
    // Stacks of active objects only: one that was never active has no storage yet.
    for (const auto* stack : world.FindComponents<Velmor::IdleGame::StackPresenter>()) h.Int(stack->Count());
    return h.Value();
}

std::string TraceLine(const platform::World& world, std::uint64_t frame) {
    // With 64-bit numbers the longest line is 84 characters (28 of fixed text, then 20, 16 and 20
    // digits), so it fits.
    char line[96];
    std::snprintf(line, sizeof line, "trace frame %llu hash %016llx soldiers %zu", static_cast<unsigned long long>(frame),
                  static_cast<unsigned long long>(BattleHash(world)), world.FindComponents<Bot>(true).size());
    return line;
}
