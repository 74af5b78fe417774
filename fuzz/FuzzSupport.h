#pragma once
// Shared by the fuzz targets: one scratch folder per process, removed at exit,
// holding a copy of the shipped assets' layout (templates, materials, tuning
// assets, animations linked, not copied) where a target writes its input as
// a file, because the loaders read files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/Game.h"
#include "platform/base/Errors.h"
#include "platform/runtime/Log.h"

#ifndef ARMYBASE_SOURCE_DIR
#define ARMYBASE_SOURCE_DIR "."
#endif

namespace fuzzsupport {

inline std::filesystem::path& ScratchRoot() {
    static std::filesystem::path root;
    return root;
}

inline void RemoveScratch() {
    std::error_code ec;
    if (!ScratchRoot().empty()) std::filesystem::remove_all(ScratchRoot(), ec);
}

/// The scratch assets folder: shipped subfolders linked in, scenes/ our own.
inline const std::filesystem::path& Assets() {
    static const std::filesystem::path assets = [] {
        namespace fs = std::filesystem;
        ScratchRoot() = fs::temp_directory_path() / ("armybase-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(ScratchRoot());
        const fs::path a = ScratchRoot() / "assets";
        fs::create_directories(a / "scenes");
        const fs::path shipped = fs::path(ARMYBASE_SOURCE_DIR) / "assets";
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.is_directory() && entry.path().filename() != "scenes")
                fs::create_directory_symlink(fs::absolute(entry.path()), a / entry.path().filename());
        fs::create_directories(ScratchRoot() / "fuzz");
        std::atexit(RemoveScratch);
        // Broken inputs are expected; their log lines would drown the fuzzer's.
        if (const char* v = std::getenv("ARMYBASE_FUZZ_VERBOSE"); !v || *v != '1')
            platform::Log().set_level(spdlog::level::off);
        return a;
    }();
    return assets;
}

/// An expected refusal of a broken input; printed with ARMYBASE_FUZZ_VERBOSE=1.
inline void Refused(const std::exception& e) {
    if (const char* v = std::getenv("ARMYBASE_FUZZ_VERBOSE"); v && *v == '1') std::fprintf(stderr, "refused: %s\n", e.what());
}

inline std::filesystem::path DataDir() { return ScratchRoot() / "data"; }

inline void WriteFile(const std::filesystem::path& path, const unsigned char* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

/// Opens the scratch scene "Fuzz" in the whole game, from a fresh install, and
/// plays three frames of it. A DataError is the expected answer to a broken
/// input; anything else escapes to the fuzzer as a finding.
inline void PlayFuzzScene() {
    std::filesystem::remove_all(DataDir());
    GameOptions options;
    options.assets = Assets();
    options.dataDir = DataDir();
    options.startScene = "Fuzz";
    options.seed = 1;
    options.printSceneLoads = false;
    try {
        Game game(options);
        game.Start();
        for (int i = 0; i < 3; ++i) game.Step();
    } catch (const platform::DataError& e) {
        Refused(e);
    }
}

}  // namespace fuzzsupport
