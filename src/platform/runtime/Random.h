#pragma once
// The one shared, seedable random generator of the game.
// Float ranges include both ends; integer ranges include the lower bound and
// exclude the upper bound. Same seed, same sequence, on every platform.
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    static void Seed(std::uint32_t seed);
    /// Uniform in [min, max] (both ends included).
    static float Range(float min, float max);
    /// Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float Value();
    /// The engine itself, for std::shuffle and the like.
    static std::mt19937& Engine();
};

}  // namespace platform
