/*
 * Tries the environment's candidates in order at each call and keeps no result.
 */
#include "platform/store/DataFolder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path DefaultDataFolder() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "armybase";
    // Unlike XDG_DATA_HOME, a relative HOME is accepted as it stands.
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "armybase";
    return fs::current_path() / "armybase-data";
}

}  // namespace platform
