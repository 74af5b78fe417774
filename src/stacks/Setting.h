#pragma once
// A designer setting that can be switched off: an enabled flag and a value.
// Stack views use it for their optional scale punch and jump
// (StackView::Setting<T>, StackView::FloatSetting).
#include "platform/base/Reflect.h"

namespace Velmor::IdleGame {

template <class T>
class Setting {
public:
    Setting() = default;
    Setting(bool enabled, T value) : _enabled(enabled), _value(value) {}

    bool Enabled() const { return _enabled; }
    const T& Value() const { return _value; }

    void Reflect(platform::FieldVisitor& v) {
        platform::Field(v, "_enabled", _enabled);
        platform::Field(v, "_value", _value);
    }

private:
    bool _enabled = false;
    T _value{};
};

using FloatSetting = Setting<float>;

}  // namespace Velmor::IdleGame
