#pragma once
// A folder link in a build folder that parallel test processes share (CTest
// runs every case as its own process): a link already right is kept; a
// missing or wrong one is made aside and renamed into place, so no other
// process ever finds the link missing while it is being made.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

inline void EnsureSharedLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (fs::read_symlink(link, ignored) == target) return;
    const fs::path aside = link.parent_path() / (link.filename().string() + ".new-" + std::to_string(::getpid()));
    fs::remove(aside, ignored);
    fs::create_directory_symlink(target, aside, ignored);
    fs::rename(aside, link, ignored);  // replaces a wrong link in one step
    fs::remove(aside, ignored);
}

}  // namespace testsupport
