#include "economy/UpgradableData.h"

#include <utility>

UpgradableData::UpgradableData(float value, std::int32_t maxLevel, std::vector<std::int32_t> cost,
                               std::int32_t deltaCost, float deltaValue)
    : _value(value), _level(1), _cost(std::move(cost)), _deltaCost(deltaCost), _deltaValue(deltaValue),
      _maxLevel(maxLevel) {}

void UpgradableData::Upgrade() {
    if (_level >= _maxLevel) return;
    _level += 1;
    _value += _deltaValue;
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
