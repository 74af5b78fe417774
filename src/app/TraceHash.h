#pragma once
// A fingerprint of the battle for determinism checks (--trace-hash): one
// 64-bit FNV-1a hash over every soldier of the scene, pooled enemies
// included (its path, whether it is active, its position, the type of its
// state machine's current state, its health and whether it is down), every
// wallet's balance and every stack's item count, in the scene's own order.
// Two headless runs of the same scene with the same seed and input give the
// same hash at every frame; the first frame where they differ is where the
// runs part.
#include <cstdint>
#include <string>

namespace platform {
class World;
}

std::uint64_t BattleHash(const platform::World& world);

/// "trace frame <frame> hash <16 hex digits> soldiers <n>"
std::string TraceLine(const platform::World& world, std::uint64_t frame);
