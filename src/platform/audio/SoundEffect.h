#pragma once
// A sound effect (asset type "SoundEffect", files under assets/sounds/): a
// synthesizer preset, rendered once (when the file is loaded, or at the
// first ask for its samples where nothing mixes sound), and how it is
// played: how many copies may sound at once, how soon it may start again and
// how much each play varies in pitch and volume.
//
//     {"type": "SoundEffect", "fields": {
//        "volume": 0.5, "limit": 3, "interval": 0.06, "pitchJitter": 0.05, "volumeJitter": 0.1,
//        "voices": [{"wave": "square", "frequency": 1200, "sustain": 0.03, "decay": 0.1,
//                    "arpeggio": 5, "arpeggioTime": 0.04}]}}
//
// The voice fields are documented in Synth.h. A value out of range is a
// DataError naming the file and the field ("sounds/Coin.json: SoundEffect.voices[0].wave: …").
// The cue name is the file's name without folder and extension ("Coin").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/runtime/Asset.h"

namespace platform {

/// How a sound effect is played.
struct SoundPlayback {
    std::int32_t limit = 4;     ///< copies that may sound at once, 1 … 64; a play beyond it is dropped
    float interval = 0.0f;      ///< seconds before the cue may start again, 0 … 10; a play sooner is dropped
    float pitchJitter = 0.0f;   ///< each play's pitch is 1 ± up to this, 0 … 0.5
    float volumeJitter = 0.0f;  ///< each play's volume is 1 − up to this, 0 … 1
};

class SoundEffect final : public Asset {
public:
    void Reflect(FieldVisitor& v) override;
    void Loaded() override;

    /// "CoinTaken" for sounds/CoinTaken.json.
    const std::string& Name() const { return name_; }
    /// Mono samples at kAudioSampleRate, each within ±volume (rendered now if they were not yet).
    const std::vector<float>& Samples() const;
    /// How many samples Samples() holds, known without rendering them.
    std::size_t SampleCount() const { return sampleCount_; }
    /// seconds
    float Duration() const { return static_cast<float>(sampleCount_) / kAudioSampleRate; }
    const SynthPreset& Preset() const { return preset_; }

    const SoundPlayback& Playback() const { return playback_; }
    int Limit() const { return playback_.limit; }
    float Interval() const { return playback_.interval; }
    float PitchJitter() const { return playback_.pitchJitter; }
    float VolumeJitter() const { return playback_.volumeJitter; }

    /// Builds an effect in code (tests, tools): validates and renders as a file would.
    /// Throws SynthError.
    static SoundEffect FromPreset(SynthPreset preset, std::string name, SoundPlayback playback = {});

    /// Whether effects render their samples when their file loads (the
    /// default) or at the first ask for them. A game whose sound is only
    /// recorded (headless, no device) never asks, and loads its scenes
    /// without the synthesizer's cost; one that mixes sound renders at load,
    /// so no frame pays for a first play.
    static void SetRenderOnLoad(bool renderOnLoad);

private:
    void ValidatePlayback() const;

    SynthPreset preset_;
    SoundPlayback playback_;
    std::string name_;
    std::size_t sampleCount_ = 0;
    mutable std::vector<float> samples_;
    mutable bool rendered_ = false;
};

}  // namespace platform
