// Renders a sound preset or a music track to a WAV file, to listen to while
// designing: render_sound <assets folder> sounds/Rifle.json out.wav
//            render_sound <assets folder> music/Base.mid out.wav
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/MusicRenderer.h"
#include "platform/audio/Register.h"
#include "platform/audio/SoundEffect.h"
#include "platform/data/AssetCache.h"

namespace {

// Writes the low `bytes` bytes of v, lowest first, as WAV's little-endian fields need: 0x1234 with
// 2 gives 34 12. At most 4, since shifting a 32-bit value further is undefined.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Samples go out in the order given, so with two channels they must already be interleaved left,
// right.
void WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int rate) {
    std::ofstream out(file, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, static_cast<std::uint32_t>(rate), 4);
    Put(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    Put(out, static_cast<std::uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Clamped first, because converting a float beyond the int16_t range is undefined.
        const float c = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        // Truncates toward zero: -0.5 becomes -16383, stored as 01 C0.
        Put(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(c * 32767.0f)) & 0xffff, 2);
    }
    // Stream errors stick, so a failed open also shows up here.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_sound <assets folder> <sounds/X.json | music/X.mid> <out.wav>\n");
        return 2;
    }
    try {
        const std::filesystem::path assets = argv[1];
        const std::string asset = argv[2];
        // The match is case-sensitive: "X.MID" would be loaded as a preset.
        if (std::filesystem::path(asset).extension() == ".mid") {
            const auto music = platform::RenderMidi(assets / asset, platform::DefaultSoundfont());
            WriteWav(argv[3], music.samples, 2, music.sampleRate);
        } else {
            platform::RegisterAudioTypes();
            platform::AssetCache cache(assets);
            const auto& effect = cache.Load<platform::SoundEffect>(asset);
            WriteWav(argv[3], effect.Samples(), 1, platform::kAudioSampleRate);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_sound: %s\n", e.what());
        return 1;
    }
    return 0;
}
