#pragma once
// The sound device, through SDL2_mixer: effects on a pool of channels, the
// music on two more channels of its own so that one track can fade out while
// the next fades in.
//
// Effects are turned into device samples on first play (a few copies at
// different pitches when the cue varies in pitch; a play picks the nearest).
// The music tracks (assets/music/*.mid) are rendered with FluidSynth on a
// worker thread when the sink opens, so the game starts at once; a track asked
// for before it is ready starts when it is. When the soundfont is missing or a
// track cannot be rendered the sink logs one warning and the music stays
// silent; effects play as usual.
#include <array>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSink.h"
#include "platform/audio/MusicRenderer.h"

struct Mix_Chunk;

namespace platform {

/// No sound device can be opened.
class AudioDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MixerSink final : public AudioSink {
public:
    struct Options {
        std::filesystem::path musicFolder;  ///< folder of the *.mid tracks
        std::filesystem::path soundfont = DefaultSoundfont();
        int effectChannels = 24;            ///< effects sounding at once, in all
    };

    /// Opens the default device (SDL_AUDIODRIVER picks the driver). Throws AudioDeviceError.
    explicit MixerSink(Options options);
    ~MixerSink() override;
    MixerSink(const MixerSink&) = delete;
    MixerSink& operator=(const MixerSink&) = delete;

    void PlayEffect(const SoundEffect& effect, float pitch, float volume) override;
    void StopEffects() override;
    void PlayMusic(const std::string& track, float seconds) override;
    void SetMusicVolume(float volume) override;
    void Update(float seconds) override;

    /// False while the tracks are still being rendered.
    bool MusicReady() const { return !rendering_.valid(); }

private:
    struct Pcm {
        std::vector<std::int16_t> samples;  // interleaved stereo
        Mix_Chunk* chunk = nullptr;
    };
    struct EffectCopies {
        std::vector<float> pitches;
        std::vector<std::unique_ptr<Pcm>> pcm;
    };
    struct MusicSlot {
        std::string track;
        float level = 0.0f;   // 0 … 1 of the music volume
        float target = 0.0f;
        float rate = 0.0f;    // level per second
    };
    struct Rendered {
        std::map<std::string, RenderedMusic> tracks;
        std::vector<std::string> problems;
    };

    EffectCopies& CopiesOf(const SoundEffect& effect);
    void TakeRenderedTracks();
    void StartTrack(const std::string& track, float seconds);
    void ApplySlotVolume(int slot);

    Options options_;
    std::unordered_map<const SoundEffect*, EffectCopies> effects_;
    std::future<Rendered> rendering_;
    std::map<std::string, std::unique_ptr<Pcm>> tracks_;
    std::array<MusicSlot, 2> slots_;
    std::string pending_;  // asked for before the tracks were ready
    float pendingFade_ = 0.0f;
    float musicVolume_ = 1.0f;
    bool soundfontFound_ = false;
    std::set<std::string> warned_;  // tracks reported missing
};

}  // namespace platform
