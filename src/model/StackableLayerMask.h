#pragma once
// A set of item layers (0-31) as 32 bits: bit i set means layer i belongs to
// the set. Designers tick layers on scene objects; the stored field is
// "_value".
#include <cstdint>

#include "platform/base/Reflect.h"

namespace Velmor::IdleGame {

class StackableLayerMask {
public:
    StackableLayerMask() = default;
    explicit StackableLayerMask(std::int32_t value) : _value(value) {}

    /// The raw bits.
    std::int32_t Value() const { return _value; }

    /// Whether bit (`layer` mod 32) is set; only the low five bits of
    /// `layer` count, so 33 reads as layer 1 and -1 as layer 31.
    bool ContainsLayer(std::int32_t layer) const {
        const auto bit = std::uint32_t{1} << (static_cast<std::uint32_t>(layer) & 31u);
        return (static_cast<std::uint32_t>(_value) & bit) != 0;
    }

    void Reflect(platform::FieldVisitor& v) { platform::Field(v, "_value", _value); }

    bool operator==(const StackableLayerMask&) const = default;

private:
    std::int32_t _value = 0;  ///< layer bits
};

}  // namespace Velmor::IdleGame
