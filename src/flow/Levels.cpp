/*
 * Keeps the level names in playing order and looks them up by linear search.
 */
#include "flow/Levels.h"

#include <algorithm>

#include "platform/base/Errors.h"

Levels::Levels() : _levels{"Level_1", "Level_2", "Level_3", "Level_4", "Level_5"} {}

bool Levels::Contains(const std::string& name) const {
    return std::find(_levels.begin(), _levels.end(), name) != _levels.end();
}

std::string Levels::FindNextLevel(const std::string& currentLevelName) const {
    auto it = std::find(_levels.begin(), _levels.end(), currentLevelName);
    // Tested before the step, because advancing an end iterator is undefined.
    if (it == _levels.end()) throw platform::InvalidOperationError();
    ++it;
    return it == _levels.end() ? _levels.front() : *it;
}
