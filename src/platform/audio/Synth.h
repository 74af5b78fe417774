#pragma once
// A small effect synthesizer in the manner of the classic 8-bit effect
// generators: each voice is one oscillator (square with a duty cycle, saw,
// triangle, sine or sample-and-hold noise) with an attack/sustain/decay
// envelope, a pitch slide, vibrato, one arpeggio jump and a resonant low-pass
// and a high-pass filter, both with sweeps. A preset mixes one or more voices,
// each starting after its own delay (a fanfare is a few voices in a row).
//
// Rendering is deterministic (the noise comes from a seeded generator of its
// own), every sample lies within ±`volume` (the mix is scaled so its peak is
// exactly `volume`), and the first and last samples are 0: each voice fades in
// over its first 2 ms and the mix fades out over its last 5 ms, so a sound
// never starts or stops with a click.
//
// Engine-free: the asset that reads presets from assets/sounds/ is SoundEffect.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Reflect.h"

namespace platform {

/// Sample rate of rendered effects and music, and of the audio device.
inline constexpr int kAudioSampleRate = 44100;

struct SynthVoice {
    std::string wave = "square";  ///< "square", "saw", "triangle", "sine" or "noise"
    float delay = 0.0f;           ///< seconds after the preset's start, ≥ 0
    float attack = 0.0f;          ///< seconds of the rise to full level, ≥ 0
    float sustain = 0.1f;         ///< seconds at full level, ≥ 0
    float decay = 0.2f;           ///< seconds of the fall to silence, ≥ 0
    float punch = 0.0f;           ///< extra level at the start of the sustain, fading over it, 0 … 1
    float frequency = 440.0f;     ///< Hz at the start (noise: new random values per second), 1 … 20000
    float slide = 0.0f;           ///< octaves per second (negative: falling)
    float deltaSlide = 0.0f;      ///< octaves per second², added to the slide
    float minFrequency = 20.0f;   ///< Hz the slide never goes below, ≥ 1
    float vibratoDepth = 0.0f;    ///< semitones, ≥ 0
    float vibratoRate = 0.0f;     ///< Hz, ≥ 0
    float arpeggio = 0.0f;        ///< semitones the pitch jumps by at `arpeggioTime`
    float arpeggioTime = 0.0f;    ///< seconds after the voice's start; 0 = no jump
    float duty = 0.5f;            ///< square: part of the period that is high, 0.05 … 0.95
    float dutySweep = 0.0f;       ///< duty change per second (kept within 0.05 … 0.95)
    float lowPass = 0.0f;         ///< Hz cutoff of the low-pass; 0 = open
    float lowPassSweep = 0.0f;    ///< octaves per second
    float resonance = 0.0f;       ///< of the low-pass, 0 … 0.95
    float highPass = 0.0f;        ///< Hz cutoff of the high-pass; 0 = none
    float highPassSweep = 0.0f;   ///< octaves per second
    float gain = 1.0f;            ///< level of this voice relative to the others, > 0

    void Reflect(FieldVisitor& v);
    /// Seconds from the voice's start to its end (attack + sustain + decay).
    float Length() const { return attack + sustain + decay; }
};

struct SynthPreset {
    std::vector<SynthVoice> voices;  ///< 1 … 16
    float volume = 0.5f;             ///< peak of the rendered sound, 0 … 1 (exclusive of 0)
    std::int32_t seed = 1;           ///< of the noise

    void Reflect(FieldVisitor& v);
};

/// A preset value out of range: `field` is its path ("voices[1].wave").
class SynthError : public std::runtime_error {
public:
    SynthError(std::string field, const std::string& problem)
        : std::runtime_error(field + ": " + problem), field_(std::move(field)), problem_(problem) {}
    const std::string& Field() const { return field_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string field_;
    std::string problem_;
};

/// Throws SynthError naming the first field that is out of range.
void ValidatePreset(const SynthPreset& preset);

/// Mono samples at `sampleRate`. Call ValidatePreset first; a preset out of
/// range renders something, but without the promises above.
std::vector<float> RenderPreset(const SynthPreset& preset, int sampleRate = kAudioSampleRate);
/// How many samples RenderPreset gives, without rendering them.
std::size_t PresetSampleCount(const SynthPreset& preset, int sampleRate = kAudioSampleRate);

}  // namespace platform
