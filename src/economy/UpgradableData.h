#pragma once
// One upgradable stat: its value, level, price list and step per level.
// The same record is a tuning-asset entry, the live state of an upgrade
// station and its saved JSON:
//   {"_value":3.5,"_level":2,"_cost":[100,250,600,0],"_deltaCost":0,"_deltaValue":0.5,"_maxLevel":4}
// Reading saved JSON fills the fields without the constructor, so a saved
// record keeps its own price list, maximum level and deltas.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Reflect.h"

class UpgradableData {
public:
    /// An empty record (level 1 of 1) to read saved JSON or tuning data into.
    UpgradableData() = default;
    /// A record at level 1. `cost[L - 1]` is the price from level L to L + 1;
    /// it needs `maxLevel` entries (the last is shown, never charged).
    UpgradableData(float value, std::int32_t maxLevel, std::vector<std::int32_t> cost, std::int32_t deltaCost,
                   float deltaValue);

    /// the stat's unit (soldiers per squad, seconds between spawns, items, world units per second)
    float Value() const { return _value; }
    /// 1 ≤ Level ≤ MaxLevel
    std::int32_t Level() const { return _level; }
    /// money per level step; Cost()[Level() - 1] is the next upgrade's price
    const std::vector<std::int32_t>& Cost() const { return _cost; }
    /// saved with the record; no computation uses it
    std::int32_t DeltaCost() const { return _deltaCost; }
    /// added to Value at each upgrade (may be negative)
    float DeltaValue() const { return _deltaValue; }
    std::int32_t MaxLevel() const { return _maxLevel; }
    bool CanUpgrade() const { return _level < _maxLevel; }
    /// The largest Value the record reaches from here: now or at MaxLevel.
    float HighestValue() const;
    /// The price of the next level (Cost()[Level() - 1]), or none when the
    /// price list has no entry for the current level (broken data).
    std::optional<std::int32_t> Price() const;
    /// Empty while the record keeps its rules (1 ≤ Level ≤ MaxLevel, a price
    /// for every level, none negative); else what is wrong, for messages.
    std::string Problem() const;

    /// Makes this the record the constructor makes from the same values,
    /// copying `cost` into the price list's storage (no heap once it has room).
    void Restart(float value, std::int32_t maxLevel, std::span<const std::int32_t> cost, std::int32_t deltaCost,
                 float deltaValue);
    /// Room for `prices` entries in the price list, so a Restart fits.
    void ReservePrices(std::size_t prices) { _cost.reserve(prices); }

    /// One level up and DeltaValue more, unless at MaxLevel (then nothing).
    /// The caller charges the price first.
    void Upgrade();

    void Reflect(platform::FieldVisitor& v);

    bool operator==(const UpgradableData&) const = default;

private:
    float _value = 0.0f;
    std::int32_t _level = 1;
    std::vector<std::int32_t> _cost;
    std::int32_t _deltaCost = 0;
    float _deltaValue = 0.0f;
    std::int32_t _maxLevel = 1;
};
