#pragma once
// Loads the level the player last reached, and moves on to the next one.
// The level to open is kept in the settings store under
// "LastLoadedLevelNameKey"; when absent, or when it names no level (a
// warning is logged), the first level is opened.
#include <string>

#include "platform/runtime/Component.h"

class LevelLoader : public platform::Component {
public:
    static constexpr const char* LastLoadedLevelNameKey = "LastLoadedLevelNameKey";

    /// Loads (replacing the current scene) the stored level. Does not write the key.
    void LoadCurrentLevel();
    /// Stores the level after the active scene, then loads it. When the active
    /// scene is not a level, throws InvalidOperationError and neither stores
    /// nor loads anything.
    void LoadNextLevel();

private:
    std::string GetLastLoadedLevelName() const;
    void SetLastLoadedLevelName(const std::string& name);
};
