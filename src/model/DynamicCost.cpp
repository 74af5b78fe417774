#include "model/DynamicCost.h"

#include <algorithm>
#include <limits>

#include "platform/base/Errors.h"

namespace Velmor::IdleGame::Model {

DynamicCost::DynamicCost(std::int32_t totalCost) : _totalCost(totalCost), _currentCost(totalCost) {
    if (totalCost <= 0) throw platform::ArgumentOutOfRangeError("totalCost");
}

void DynamicCost::Subtract(std::int32_t value) {
    // In 64 bits, so that no value can overflow the difference.
    const std::int64_t left = std::int64_t{_currentCost} - value;
    _currentCost = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Velmor::IdleGame::Model
