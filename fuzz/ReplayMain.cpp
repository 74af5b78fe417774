// Runs a fuzz target's entry point over files, without libFuzzer: the normal
// build uses it to replay the shipped assets and every input that ever
// crashed a target (fuzz/regressions/<target>/), as a CTest test.
//
//     fuzz_scene_replay FILE_OR_FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Collect(const std::filesystem::path& p, std::vector<std::filesystem::path>& out) {
    namespace fs = std::filesystem;
    if (fs::is_regular_file(p)) {
        if (p.filename().string()[0] != '.') out.push_back(p);
        return;
    }
    if (!fs::is_directory(p)) return;
    for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) Collect(argv[i], files);
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed without a crash\n", files.size());
    return 0;
}
