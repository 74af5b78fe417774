#include "platform/audio/MusicRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <fluidsynth.h>

namespace platform {

namespace {

constexpr int kBlock = 64;                 // FluidSynth's own block: the player advances per block
constexpr double kTailSeconds = 4.0;       // release and reverb after the last note
constexpr double kLongestSong = 600.0;     // seconds: a file that never ends is refused

// FluidSynth writes its complaints to stderr; the caller reports failures itself.
void QuietFluidSynth() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

struct SettingsDeleter { void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); } };
struct SynthDeleter { void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); } };
struct PlayerDeleter { void operator()(fluid_player_t* p) const { delete_fluid_player(p); } };

void RenderBlock(fluid_synth_t* synth, std::vector<float>& out) {
    float left[kBlock], right[kBlock];
    fluid_synth_write_float(synth, kBlock, left, 0, 1, right, 0, 1);
    for (int i = 0; i < kBlock; ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
}

}  // namespace

std::filesystem::path DefaultSoundfont() {
    if (const char* env = std::getenv("ARMYBASE_SOUNDFONT"); env && *env) return env;
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

RenderedMusic RenderMidi(const std::filesystem::path& midi, const std::filesystem::path& soundfont, int sampleRate,
                         float peak) {
    QuietFluidSynth();
    if (!std::filesystem::is_regular_file(soundfont))
        throw MusicError("soundfont " + soundfont.string() + " not found (Debian package timgm6mb-soundfont)");
    if (!fluid_is_soundfont(soundfont.c_str())) throw MusicError("soundfont " + soundfont.string() + " is not a SoundFont 2 file");
    if (!std::filesystem::is_regular_file(midi)) throw MusicError("music file " + midi.string() + " not found");
    if (!fluid_is_midifile(midi.c_str())) throw MusicError("music file " + midi.string() + " is not a MIDI file");

    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    fluid_settings_setnum(settings.get(), "synth.sample-rate", sampleRate);
    fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    // The player follows the samples written, not the wall clock: offline rendering.
    fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) throw MusicError("FluidSynth cannot start");
    if (fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED)
        throw MusicError("soundfont " + soundfont.string() + " cannot be loaded");
    std::unique_ptr<fluid_player_t, PlayerDeleter> player(new_fluid_player(synth.get()));
    if (!player || fluid_player_add(player.get(), midi.c_str()) != FLUID_OK || fluid_player_play(player.get()) != FLUID_OK)
        throw MusicError("music file " + midi.string() + " cannot be played");

    // The loop ends at the file's last tick. (The player itself reports the
    // end only once every voice has died away, many seconds later.)
    std::vector<float> song;
    const auto longest = static_cast<std::size_t>(kLongestSong * sampleRate) * 2;
    RenderBlock(synth.get(), song);  // the player reads the file at its first block
    const int lastTick = fluid_player_get_total_ticks(player.get());
    while (fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING &&
           fluid_player_get_current_tick(player.get()) < lastTick) {
        RenderBlock(synth.get(), song);
        if (song.size() > longest) throw MusicError("music file " + midi.string() + " plays longer than 10 minutes");
    }
    if (song.size() < static_cast<std::size_t>(sampleRate))
        throw MusicError("music file " + midi.string() + " is shorter than one second");
    // What still rings after the end goes round to the loop's start.
    std::vector<float> tail;
    const auto tailSamples = static_cast<std::size_t>(kTailSeconds * sampleRate) * 2;
    while (tail.size() < tailSamples) RenderBlock(synth.get(), tail);
    for (std::size_t i = 0; i < tail.size(); ++i) song[i % song.size()] += tail[i];

    float loudest = 0.0f;
    for (float s : song) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0.0f) throw MusicError("music file " + midi.string() + " renders silence");
    const float scale = peak / loudest;
    for (float& s : song) s *= scale;
    return RenderedMusic{std::move(song), sampleRate};
}

}  // namespace platform
