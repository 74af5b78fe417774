// Trench capture: between waves the next trench opens its capture volume and
// the battle waits until the player has stood in it for its countdown.
#include "app/autoplay/Goals.h"

namespace autoplay {

std::optional<Goal> CaptureTrench(const Scene& s) {
    return Found(Nearest<Goal>(s, s.captures, [](const Goal&) { return true; }));
}

}  // namespace autoplay
