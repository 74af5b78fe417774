#pragma once
// Renders a MIDI file into a seamless loop of stereo samples with FluidSynth
// and a General MIDI soundfont (Debian's timgm6mb-soundfont), offline: no
// audio driver is started and rendering runs as fast as the CPU allows.
//
// The loop is exactly as long as the MIDI file (up to its end-of-track); the
// notes and reverb still ringing at the end are mixed into the loop's start,
// so playing it over and over has no gap and no click. The loop is scaled to
// a peak of `peak`.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"

namespace platform {

/// The soundfont or the MIDI file cannot be used; the message says which and why.
class MusicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RenderedMusic {
    std::vector<float> samples;  ///< interleaved left, right
    int sampleRate = kAudioSampleRate;
    /// seconds of one pass of the loop
    double Seconds() const { return static_cast<double>(samples.size() / 2) / sampleRate; }
};

/// $ARMYBASE_SOUNDFONT when set, else /usr/share/sounds/sf2/TimGM6mb.sf2.
std::filesystem::path DefaultSoundfont();

/// Throws MusicError when the soundfont or the MIDI file is missing or unreadable.
RenderedMusic RenderMidi(const std::filesystem::path& midi, const std::filesystem::path& soundfont,
                         int sampleRate = kAudioSampleRate, float peak = 0.9f);

}  // namespace platform
