#pragma once
// Tests that give up root (uid 65534) to see a read-only file as a player
// would need that user to reach their folders: every ancestor searchable by
// others. A checkout under a private folder (mode 0700) is not; such tests
// skip there, saying why, instead of failing on the checkout's place.
#include <unistd.h>

#include <filesystem>

namespace testsupport {

/// True when not root (nothing is given up) or when uid 65534 may pass every
/// folder above `path` (the test opens `path` itself for others as it needs).
inline bool PlainUserCanReach(const std::filesystem::path& path) {
    if (::geteuid() != 0) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path p = fs::absolute(path, ec).parent_path(); !p.empty(); p = p.parent_path()) {
        const fs::perms perms = fs::status(p, ec).permissions();
        if (!ec && fs::is_directory(p, ec) && (perms & fs::perms::others_exec) == fs::perms::none) return false;
        if (p == p.root_path()) break;
    }
    return true;
}

}  // namespace testsupport
