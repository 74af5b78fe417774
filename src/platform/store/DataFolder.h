#pragma once
// Where the game keeps its files (settings store, analytics log).
#include <filesystem>

namespace platform {

/// `$XDG_DATA_HOME/armybase`, or `$HOME/.local/share/armybase` when
/// XDG_DATA_HOME is unset, empty or relative (the XDG rule); the current
/// folder's `armybase-data` when neither variable helps. Not created here.
std::filesystem::path DefaultDataFolder();

}  // namespace platform
