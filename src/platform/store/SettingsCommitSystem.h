#pragma once
// Commits the settings store once per frame (at the frame's end) and before a
// scene is torn down, so every change a frame makes reaches the disk in one
// transaction. The app also commits once more at quit.
#include "platform/runtime/World.h"

namespace platform {

class ISettingsStore;

class SettingsCommitSystem final : public System {
public:
    /// Commits `store`; with null, whatever store is current at commit time.
    explicit SettingsCommitSystem(ISettingsStore* store = nullptr) : store_(store) {}

    void FrameEnd() override { CommitNow(); }
    void SceneUnloading() override { CommitNow(); }

    void CommitNow();

private:
    ISettingsStore* store_;
};

}  // namespace platform
