/*
 * Keeps one stat's level, value and price list in step. Upgrade moves level and value together,
 * Price looks up the current level, and Problem checks the rules that data read through Reflect
 * may break, since reading bypasses the constructor.
 */
#include "economy/UpgradableData.h"

#include <algorithm>
#include <utility>

UpgradableData::UpgradableData(float value, std::int32_t maxLevel, std::vector<std::int32_t> cost,
                               std::int32_t deltaCost, float deltaValue)
    : _value(value), _level(1), _cost(std::move(cost)), _deltaCost(deltaCost), _deltaValue(deltaValue),
      _maxLevel(maxLevel) {}

void UpgradableData::Restart(float value, std::int32_t maxLevel, std::span<const std::int32_t> cost,
                             std::int32_t deltaCost, float deltaValue) {
    _value = value;
    _level = 1;
    // `cost` must not view this record's own list, as assign may not read from the vector it
    // overwrites.
    _cost.assign(cost.begin(), cost.end());
    _deltaCost = deltaCost;
    _deltaValue = deltaValue;
    _maxLevel = maxLevel;
}

void UpgradableData::Upgrade() {
    if (_level >= _maxLevel) return;
    _level += 1;
    // With value 3.5, level 2 and step 0.5, one upgrade gives level 3 and value 4.0.
    _value += _deltaValue;
}

std::optional<std::int32_t> UpgradableData::Price() const {
    // Level 0 needs its own test: it would pass the size test, and the index 0 - 1 would wrap.
    if (_level < 1 || static_cast<std::size_t>(_level) > _cost.size()) return std::nullopt;
    return _cost[static_cast<std::size_t>(_level - 1)];
}

std::string UpgradableData::Problem() const {
    if (_maxLevel < 1) return "'_maxLevel' is " + std::to_string(_maxLevel) + ", below 1";
    // The top level is checked first, so the size cast below gets a positive number.
    if (_level < 1 || _level > _maxLevel)
        return "'_level' " + std::to_string(_level) + " is outside 1 ... " + std::to_string(_maxLevel);
    if (_cost.size() < static_cast<std::size_t>(_maxLevel))
        return "'_cost' has " + std::to_string(_cost.size()) + " prices for " + std::to_string(_maxLevel) +
               " levels (each level needs one, the top level's is shown)";
    for (std::size_t i = 0; i < _cost.size(); ++i)
        if (_cost[i] < 0) return "'_cost' entry " + std::to_string(i) + " is negative (" + std::to_string(_cost[i]) + ")";
    return {};
}

// The visit order is the stored key order; it must not change.
void UpgradableData::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_value", _value);
    platform::Field(v, "_level", _level);
    platform::Field(v, "_cost", _cost);
    platform::Field(v, "_deltaCost", _deltaCost);
    platform::Field(v, "_deltaValue", _deltaValue);
    platform::Field(v, "_maxLevel", _maxLevel);
}

float UpgradableData::HighestValue() const {
    // Value 3.5 at level 2 of 4 with step 0.5 gives 4.5; with a negative step the present value
    // wins.
    const float top = _value + _deltaValue * static_cast<float>(std::max(0, _maxLevel - _level));
    return std::max(_value, top);
}
