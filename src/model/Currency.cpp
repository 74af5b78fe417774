#include "model/Currency.h"

#include <algorithm>
#include <limits>

#include "platform/base/Errors.h"

namespace Velmor::IdleGame::Model {

Currency::Currency(std::string guid) : SavedObject<Currency>(std::move(guid)) {}

void Currency::Add(std::int32_t value) {
    if (value <= 0) throw platform::ArgumentOutOfRangeError("value");
    // A balance that wrapped to a negative number would be plainly wrong
    // (and overflow is undefined in C++): stop at the largest balance.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    _value = value > kMax - _value ? kMax : _value + value;
    Changed.Raise();
}

void Currency::Spend(std::int32_t value) {
    if (value <= 0) throw platform::ArgumentOutOfRangeError("value");
    _value = std::max(0, _value - value);
    Changed.Raise();
}

std::unique_ptr<Currency> Currency::CreateForLoad() const { return std::make_unique<Currency>(Guid()); }

void Currency::OnLoad(Currency& loaded) {
    // A negative stored balance can only come from an outside edit; the
    // balance is never below 0 in play.
    _value = std::max(0, loaded._value);
}

}  // namespace Velmor::IdleGame::Model
