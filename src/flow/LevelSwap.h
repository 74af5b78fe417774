#pragma once
// Two on-screen debug controls: reload the active scene, or wipe every saved
// key and jump to a fixed place in the scene list. No code calls them.
#include "platform/runtime/Component.h"

class LevelSwap : public platform::Component {
public:
    /// Above build index 2: deletes all saved progress and loads index 0;
    /// otherwise reloads the active scene (it does not step to index + 1).
    void Next();
    /// At build index 0: deletes all saved progress and loads index 3;
    /// otherwise reloads the active scene (it does not step to index - 1).
    void Prev();
};
