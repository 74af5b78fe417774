#pragma once
// A price paid off bit by bit: the full price and what is still to pay.
// Stored as `{"_currentCost":40}`; the full price comes from the scene.
#include <cstdint>

#include "platform/base/Reflect.h"

namespace Velmor::IdleGame::Model {

class DynamicCost {
public:
    /// `totalCost` > 0, else ArgumentOutOfRangeError "totalCost".
    explicit DynamicCost(std::int32_t totalCost);

    /// money, > 0
    std::int32_t TotalCost() const { return _totalCost; }
    /// money, from TotalCost down to 0
    std::int32_t CurrentCost() const { return _currentCost; }

    /// Lowers the price still to pay by `value`, never below 0 (`value` is
    /// not checked: a negative one raises the price).
    void Subtract(std::int32_t value);

    void Reflect(platform::FieldVisitor& v) { platform::Field(v, "_currentCost", _currentCost); }

private:
    friend class BuyZone;  // restores the loaded remaining price

    std::int32_t _totalCost;  // not part of the stored text (not visited)
    std::int32_t _currentCost;
};

}  // namespace Velmor::IdleGame::Model
