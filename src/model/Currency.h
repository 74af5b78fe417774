#pragma once
// An integer balance kept in the settings store: `{"_value":250}`.
#include <cstdint>
#include <memory>
#include <string>

#include "model/SavedObject.h"
#include "platform/base/Event.h"
#include "platform/base/Reflect.h"

namespace Velmor::IdleGame::Model {

class Currency : public SavedObject<Currency> {
public:
    /// A balance of 0 stored under `guid`, until loaded.
    explicit Currency(std::string guid);

    /// The balance changed (Add, Spend; not Load).
    platform::Event<> Changed;

    /// money, ≥ 0
    std::int32_t Value() const { return _value; }

    /// Adds `value` (> 0, else ArgumentOutOfRangeError "value"); raises Changed.
    void Add(std::int32_t value);
    /// Takes `value` (> 0, else ArgumentOutOfRangeError "value"), never below
    /// 0: spending more than the balance leaves 0. Raises Changed.
    void Spend(std::int32_t value);

    void Reflect(platform::FieldVisitor& v) { platform::Field(v, "_value", _value); }

protected:
    std::unique_ptr<Currency> CreateForLoad() const override;
    void OnLoad(Currency& loaded) override;

private:
    std::int32_t _value = 0;
};

}  // namespace Velmor::IdleGame::Model
