#pragma once
// The fixed order of the level scenes. A plain object: make a fresh one
// whenever it is needed.
#include <string>
#include <vector>

class Levels {
public:
    Levels();

    /// The first level ("Level_1").
    const std::string& FirstLevel() const { return _levels.front(); }

    /// The level after `currentLevelName`, wrapping from the last to the first.
    /// Names compare exactly (case-sensitive). Throws InvalidOperationError
    /// when the name is not a level.
    std::string FindNextLevel(const std::string& currentLevelName) const;
    /// Whether `name` is one of the levels (exact, case-sensitive).
    bool Contains(const std::string& name) const;

private:
    const std::vector<std::string> _levels;
};
