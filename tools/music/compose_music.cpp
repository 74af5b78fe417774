// Writes the game's music files: compose_music <assets/music folder>.
// The files are kept in the repository; a test checks they match this output.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MidiSong.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: compose_music <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::pair<const char*, music::Song> songs[] = {{"Base.mid", music::BaseMarch()},
                                                         {"Battle.mid", music::BattleLoop()}};
    for (const auto& [name, song] : songs) {
        const auto bytes = song.Write();
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "compose_music: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
        std::printf("%s: %zu bytes, %d bars at %d bpm\n", (folder / name).c_str(), bytes.size(), song.bars, song.bpm);
    }
    return 0;
}
