// The finish screen: the kills and then the reward count up, the reward
// reaches the wallet, and Next loads the next level. A person waits for the
// money before pressing on; so does the bot. The count-ups go one unit a
// frame at most, so a big reward takes a while; a level without enemies pays
// nothing, and the bot presses on after kLongestCountUp anyway.
#include "app/autoplay/Goals.h"

namespace autoplay {

namespace {
constexpr float kLongestCountUp = 30.0f;  ///< seconds: 1,800 frames of counting
}

std::optional<Goal> PressNextLevel(const Scene& s) {
    if (!s.finish.screen) return std::nullopt;
    if (!s.finish.credited && s.finish.openFor < kLongestCountUp) {
        // Hands off while the screen counts: an empty goal holds the bot still.
        Goal wait;
        return wait;
    }
    return Tap(s.finish.next);
}

}  // namespace autoplay
