#include "platform/runtime/Random.h"

#include <algorithm>

namespace platform {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(12345u);
    return engine;
}

void Random::Seed(std::uint32_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 24 random bits onto [0, 1] with both ends reachable.
    const std::uint32_t bits = Engine()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    // min + (max - min) can round one step past max; keep the ends inclusive.
    const float v = min + (max - min) * Value();
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t r = (static_cast<std::uint64_t>(Engine()()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

}  // namespace platform
