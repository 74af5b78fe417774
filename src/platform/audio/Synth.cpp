/*
 * Checks a preset of sound parameters and turns it into one buffer of mono samples. ValidatePreset
 * throws at the first bad field; RenderPreset does not check again, so validation has to come
 * first. RenderPreset sizes the buffer with PresetSampleCount, lets RenderVoice add each voice at
 * its delay, then fades the tail and scales the mix to the volume. Within a voice, each sample
 * goes from pitch to phase, oscillator, filters and envelope. Phase, noise and filter memory are
 * local to one RenderVoice call, so voices share only the buffer.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

// ValidateVoice reports errors under these same names, so a renamed key must change there too.
void SynthVoice::Reflect(FieldVisitor& v) {
    Field(v, "wave", wave);
    Field(v, "delay", delay);
    Field(v, "attack", attack);
    Field(v, "sustain", sustain);
    Field(v, "decay", decay);
    Field(v, "punch", punch);
    Field(v, "frequency", frequency);
    Field(v, "slide", slide);
    Field(v, "deltaSlide", deltaSlide);
    Field(v, "minFrequency", minFrequency);
    Field(v, "vibratoDepth", vibratoDepth);
    Field(v, "vibratoRate", vibratoRate);
    Field(v, "arpeggio", arpeggio);
    Field(v, "arpeggioTime", arpeggioTime);
    Field(v, "duty", duty);
    Field(v, "dutySweep", dutySweep);
    Field(v, "lowPass", lowPass);
    Field(v, "lowPassSweep", lowPassSweep);
    Field(v, "resonance", resonance);
    Field(v, "highPass", highPass);
    Field(v, "highPassSweep", highPassSweep);
    Field(v, "gain", gain);
}

void SynthPreset::Reflect(FieldVisitor& v) {
    Field(v, "voices", voices);
    Field(v, "volume", volume);
    Field(v, "seed", seed);
}

namespace {

enum class Wave { Square, Saw, Triangle, Sine, Noise };

constexpr float kFadeInSeconds = 0.002f;
constexpr float kFadeOutSeconds = 0.005f;
// The error messages below spell out this limit and the next as text; change them together.
constexpr float kLongestSound = 10.0f;  // seconds: an effect, not a song
constexpr std::size_t kMostVoices = 16;

bool ParseWave(const std::string& name, Wave& out) {
    static const std::pair<const char*, Wave> kWaves[] = {
        {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle},
        {"sine", Wave::Sine},     {"noise", Wave::Noise}};
    for (const auto& [n, w] : kWaves)
        if (name == n) {
            out = w;
            return true;
        }
    return false;
}

// NaN fails every comparison, so each check is written to fail on it too.
void Require(bool ok, const std::string& field, const char* problem) {
    if (!ok) throw SynthError(field, problem);
}

void ValidateVoice(const SynthVoice& v, const std::string& at) {
    Wave wave;
    // Only the verdict counts here; RenderVoice parses the name again for its own use.
    Require(ParseWave(v.wave, wave), at + "wave", "must be one of square, saw, triangle, sine, noise");
    Require(v.delay >= 0.0f && v.delay <= kLongestSound, at + "delay", "must be 0 … 10 seconds");
    Require(v.attack >= 0.0f, at + "attack", "must be ≥ 0 seconds");
    Require(v.sustain >= 0.0f, at + "sustain", "must be ≥ 0 seconds");
    Require(v.decay >= 0.0f, at + "decay", "must be ≥ 0 seconds");
    // The three stages have no upper bound of their own, so an infinite or huge one is caught here
    // by the sum. This also bounds the buffer size.
    Require(v.Length() > 0.0f && v.delay + v.Length() <= kLongestSound, at + "decay",
            "attack + sustain + decay must be above 0 and end within 10 seconds");
    Require(v.punch >= 0.0f && v.punch <= 1.0f, at + "punch", "must be 0 … 1");
    Require(v.frequency >= 1.0f && v.frequency <= 20000.0f, at + "frequency", "must be 1 … 20000 Hz");
    Require(std::isfinite(v.slide), at + "slide", "must be a finite number of octaves per second");
    Require(std::isfinite(v.deltaSlide), at + "deltaSlide", "must be a finite number");
    Require(v.minFrequency >= 1.0f && v.minFrequency <= 20000.0f, at + "minFrequency", "must be 1 … 20000 Hz");
    Require(v.vibratoDepth >= 0.0f && v.vibratoDepth <= 24.0f, at + "vibratoDepth", "must be 0 … 24 semitones");
    Require(v.vibratoRate >= 0.0f && v.vibratoRate <= 100.0f, at + "vibratoRate", "must be 0 … 100 Hz");
    Require(v.arpeggio >= -48.0f && v.arpeggio <= 48.0f, at + "arpeggio", "must be -48 … 48 semitones");
    Require(v.arpeggioTime >= 0.0f, at + "arpeggioTime", "must be ≥ 0 seconds");
    Require(v.duty >= 0.05f && v.duty <= 0.95f, at + "duty", "must be 0.05 … 0.95");
    Require(std::isfinite(v.dutySweep), at + "dutySweep", "must be a finite number");
    Require(v.lowPass >= 0.0f && v.lowPass <= 20000.0f, at + "lowPass", "must be 0 (open) … 20000 Hz");
    Require(std::isfinite(v.lowPassSweep), at + "lowPassSweep", "must be a finite number");
    Require(v.resonance >= 0.0f && v.resonance <= 0.95f, at + "resonance", "must be 0 … 0.95");
    Require(v.highPass >= 0.0f && v.highPass <= 20000.0f, at + "highPass", "must be 0 (none) … 20000 Hz");
    Require(std::isfinite(v.highPassSweep), at + "highPassSweep", "must be a finite number");
    Require(v.gain > 0.0f && v.gain <= 10.0f, at + "gain", "must be above 0 and at most 10");
}

// xorshift32: the same noise on every machine and standard library.
struct Noise {
    std::uint32_t state;
    // A zero state would stay zero through every shift and xor, so seed 0 is replaced by a fixed
    // nonzero one.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;  // −1 … 1
    }
};

// Topology-preserving state-variable low-pass: stable at any cutoff below
// half the sample rate, so a sweep cannot blow up.
struct LowPass {
    float ic1 = 0.0f, ic2 = 0.0f;
    float Process(float x, float cutoff, float resonance, float sampleRate) {
        // Staying below half the rate keeps the tangent finite and positive. At 44100 Hz the upper
        // limit is 19845 Hz, so a cutoff of 20000 is lowered to that.
        const float fc = std::clamp(cutoff, 10.0f, 0.45f * sampleRate);
        const float g = std::tan(std::numbers::pi_v<float> * fc / sampleRate);
        // Damping: resonance 0 gives 2, the allowed maximum 0.95 gives 0.1. It must stay above 0,
        // or the filter would ring without dying away.
        const float k = 2.0f - 2.0f * resonance;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float v1 = a1 * (ic1 + g * (x - ic2));
        const float v2 = ic2 + g * v1;
        // The two integrator memories move on only after v1 and v2 have been computed from their
        // old values.
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        return v2;
    }
};

// One-pole (RC) high-pass.
struct HighPass {
    float lastIn = 0.0f, lastOut = 0.0f;
    float Process(float x, float cutoff, float sampleRate) {
        // The floor of 1 Hz avoids a division by zero when a downward sweep drives the cutoff
        // towards 0.
        const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * std::max(cutoff, 1.0f));
        const float a = rc / (rc + 1.0f / sampleRate);
        lastOut = a * (lastOut + x - lastIn);
        lastIn = x;
        return lastOut;
    }
};

// Level at t seconds into the voice; each stage subtracts its length before the next is tested.
// With attack 0.1, sustain 0.2, decay 0.4 and punch 0.5, t = 0.2 is halfway through the sustain
// and gives 1.25, and t = 0.5 is halfway through the decay and gives 0.5. A stage of length 0 is
// skipped, so nothing divides by zero.
float Envelope(const SynthVoice& v, float t) {
    if (t < v.attack) return t / v.attack;
    t -= v.attack;
    if (t < v.sustain) return 1.0f + v.punch * (1.0f - t / v.sustain);
    t -= v.sustain;
    if (t < v.decay) return 1.0f - t / v.decay;
    return 0.0f;
}

// Expects phase in 0 … 1. The triangle runs from -1 at phase 0 up to 1 at 0.5 and back down. Noise
// ignores the phase here, as the caller decides when its value changes.
float Oscillator(Wave wave, float phase, float duty, float noiseValue) {
    switch (wave) {
        case Wave::Square: return phase < duty ? 1.0f : -1.0f;
        case Wave::Saw: return 2.0f * phase - 1.0f;
        case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
        case Wave::Sine: return std::sin(2.0f * std::numbers::pi_v<float> * phase);
        case Wave::Noise: return noiseValue;
    }
    return 0.0f;
}

/// Adds one voice into `out`, starting at sample `start`.
void RenderVoice(const SynthVoice& v, std::uint32_t seed, int sampleRate, std::size_t start, std::vector<float>& out) {
    // ParseWave leaves its output alone for an unknown name, so an unvalidated voice plays as a
    // square.
    Wave wave = Wave::Square;
    ParseWave(v.wave, wave);
    const float rate = static_cast<float>(sampleRate);
    const auto count = static_cast<std::size_t>(std::ceil(v.Length() * rate));
    const float fadeIn = kFadeInSeconds * rate;
    Noise noise(seed);
    float noiseValue = noise.Next();
    LowPass lowPass;
    HighPass highPass;
    // Double precision keeps rounding errors from building up over the hundreds of thousands of
    // additions a long voice needs.
    double phase = 0.0;
    for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Pitch in octaves above the start: slide, its acceleration, vibrato, the jump.
        float octaves = v.slide * t + 0.5f * v.deltaSlide * t * t;
        if (v.vibratoDepth > 0.0f)
            octaves += v.vibratoDepth / 12.0f * std::sin(2.0f * std::numbers::pi_v<float> * v.vibratoRate * t);
        // Semitones become octaves by dividing by 12, so an arpeggio of 12 doubles the frequency
        // from this moment to the end of the voice.
        if (v.arpeggioTime > 0.0f && t >= v.arpeggioTime) octaves += v.arpeggio / 12.0f;
        const float frequency =
            std::clamp(v.frequency * std::exp2(octaves), v.minFrequency, 0.45f * rate);
        const double advance = frequency / rate;
        phase += advance;
        // Noise draws once per finished period and holds the value between: at 441 Hz and 44100
        // samples per second, each lasts about 100 samples.
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            noiseValue = noise.Next();
        }
        const float duty = std::clamp(v.duty + v.dutySweep * t, 0.05f, 0.95f);
        float s = Oscillator(wave, static_cast<float>(phase), duty, noiseValue);
        // Sweeps count in octaves: 1000 Hz with a sweep of -2 is down to 500 Hz after half a
        // second. The unswept cutoff decides whether the filter runs at all.
        if (v.lowPass > 0.0f) s = lowPass.Process(s, v.lowPass * std::exp2(v.lowPassSweep * t), v.resonance, rate);
        if (v.highPass > 0.0f) s = highPass.Process(s, v.highPass * std::exp2(v.highPassSweep * t), rate);
        float level = Envelope(v, t) * v.gain;
        // At 44100 Hz the ramp covers 88.2 samples, so sample 0 is silent and sample 44 is at
        // about half level, even when attack is 0.
        if (static_cast<float>(i) < fadeIn) level *= static_cast<float>(i) / fadeIn;
        out[start + i] += s * level;
    }
}

}  // namespace

void ValidatePreset(const SynthPreset& preset) {
    Require(!preset.voices.empty(), "voices", "needs at least one voice");
    // Bounded so that no file can make loading take long: 16 voices of 10 s.
    Require(preset.voices.size() <= kMostVoices, "voices", "may hold at most 16 voices");
    // The index in the path counts from 0, matching the position in the list.
    for (std::size_t i = 0; i < preset.voices.size(); ++i)
        ValidateVoice(preset.voices[i], "voices[" + std::to_string(i) + "].");
    Require(preset.volume > 0.0f && preset.volume <= 1.0f, "volume", "must be above 0 and at most 1");
}

// The latest voice end, rounded up, plus room for the closing fade. A single voice of 0.5 s at
// 44100 Hz gives 22050 + 220 = 22270 samples. RenderPreset allocates by this result, so the two
// agree.
std::size_t PresetSampleCount(const SynthPreset& preset, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    float end = 0.0f;
    for (const SynthVoice& v : preset.voices) end = std::max(end, v.delay + v.Length());
    return static_cast<std::size_t>(std::ceil(end * rate)) + static_cast<std::size_t>(kFadeOutSeconds * rate);
}

std::vector<float> RenderPreset(const SynthPreset& preset, int sampleRate) {
    const float rate = static_cast<float>(sampleRate);
    const auto fadeOut = static_cast<std::size_t>(kFadeOutSeconds * rate);
    std::vector<float> out(PresetSampleCount(preset, sampleRate), 0.0f);
    for (std::size_t i = 0; i < preset.voices.size(); ++i) {
        const SynthVoice& v = preset.voices[i];
        // Unsigned arithmetic wraps around, so negative seeds work too. Adding the index gives
        // each noise voice of a preset its own sequence.
        const auto seed = static_cast<std::uint32_t>(preset.seed) * 2654435761u + static_cast<std::uint32_t>(i);
        RenderVoice(v, seed, sampleRate, static_cast<std::size_t>(std::round(v.delay * rate)), out);
    }
    // The filters may still ring when the envelope has ended: fade the tail.
    const std::size_t n = out.size();
    const std::size_t fade = std::min(fadeOut, n);
    // Runs backwards from the end: the last sample is multiplied by 0, the one before it by 1/220
    // at 44100 Hz.
    for (std::size_t i = 0; i < fade; ++i)
        out[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // A silent mix has no peak to divide by and stays silent. Otherwise a peak of 1.6 at volume
    // 0.5 scales by 0.3125; quiet mixes are raised the same way, so gain only matters between
    // voices.
    if (peak > 0.0f) {
        const float scale = preset.volume / peak;
        // Rounding in the product could land just above the volume, hence the clamp.
        for (float& s : out) s = std::clamp(s * scale, -preset.volume, preset.volume);
    }
    return out;
}

}  // namespace platform
