#pragma once

namespace Velmor::IdleGame {

/// A component that can be held still: `Pause()` stops it acting until
/// `Continue()`. The gameplay pause calls it on the player's movement, wallet
/// and stacks during a camera show.
class IStopable {
public:
    virtual ~IStopable() = default;
    virtual void Pause() = 0;
    virtual void Continue() = 0;
};

}  // namespace Velmor::IdleGame
