#pragma once
// A fresh folder of its own under the system temp folder (made with mkdtemp,
// so parallel test processes never share one), removed with everything in it
// when the TempFolder goes, whether the test passed or failed.
//
//     testsupport::TempFolder dir("armybase-levels");   // /tmp/armybase-levels-Xa81Qz
//     std::ofstream(dir / "scenes.json") << "[]";
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "armybase-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
