/*
 * Keeps one value per axis name, adding an entry the first time a name is set and telling the tap
 * about each call before applying it.
 */
#include "platform/ui/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Input::GetAxis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.name == name) return a.value;
    return 0.0f;
}

void Input::SetAxis(std::string_view name, float value) {
    if (tap_) tap_->OnAxis(name, value);
    // NaN needs its own case, as clamp would let it through.
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    for (Axis& a : axes_) {
        if (a.name == name) {
            a.value = v;
            return;
        }
    }
    axes_.push_back(Axis{std::string(name), v});
}

void Input::ResetAxes() {
    if (tap_) tap_->OnAxesReset();
    // Entries are zeroed, not removed, so setting an axis again reuses its entry.
    for (Axis& a : axes_) a.value = 0.0f;
}

}  // namespace platform
