#pragma once
// The audio service of one world (world.Get<Audio>()): plays sound effects
// and the music through a sink, the sound device or a recording of cues.
//
//     platform::Audio audio(world, std::make_unique<platform::RecordingSink>(world.GetTime()));
//     audio.Play(effect);                  // a SoundEffect asset (see SoundCue.h for fields)
//     audio.PlayMusic("Battle", 2.0f);     // crossfade to assets/music/Battle.mid over 2 s
//
// Per play, before the sink hears of it:
//   - sound off (SetSoundOn(false)) drops every effect; music off keeps the
//     music going at level 0, so switching it back on resumes it;
//   - a cue already sounding `Limit()` times, or started less than
//     `Interval()` seconds ago, is dropped (fifty rifles are not fifty times
//     as loud, and a draining buy zone ticks instead of buzzing);
//   - pitch varies by up to ±PitchJitter and volume by up to −VolumeJitter,
//     from the service's own seeded generator: the game's shared random
//     sequence is not touched, and the same run gives the same sounds;
//   - the volume is the group's (effects or music), 0 … 1.
// A copy counts as sounding for its duration divided by its pitch, measured
// in the world's time.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSink.h"
#include "platform/runtime/World.h"

namespace platform {

class SoundEffect;

enum class AudioGroup { Effects, Music };

class Audio final : public System {
public:
    /// Installs itself as world.Get<Audio>() and into the frame loop.
    Audio(World& world, std::unique_ptr<AudioSink> sink);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// Plays one copy of `effect`; false when it was dropped (see above).
    bool Play(const SoundEffect& effect);
    /// Plays the cue assets/sounds/<name>.json (loaded through the world's
    /// asset cache); false when dropped, or when there is no such cue or it
    /// is broken (logged once per name).
    bool Play(const std::string& name);
    /// Copies of `effect` sounding now.
    int Playing(const SoundEffect& effect) const;

    /// Crossfades to the track (a name of assets/music/*.mid; empty: silence)
    /// over `fadeSeconds`. Asking for the track already playing does nothing.
    void PlayMusic(const std::string& track, float fadeSeconds = 1.5f);
    const std::string& CurrentMusic() const { return music_; }

    void SetSoundOn(bool on);
    bool SoundOn() const { return soundOn_; }
    void SetMusicOn(bool on);
    bool MusicOn() const { return musicOn_; }
    /// 0 … 1 (values outside are clamped).
    void SetVolume(AudioGroup group, float volume);
    float Volume(AudioGroup group) const;

    AudioSink& Sink() { return *sink_; }

    void FrameUpdate(float dt) override;

private:
    struct Copies {
        std::vector<double> ends;  // world time each sounding copy ends
        double lastStart = -1.0e9;
    };
    void ApplyMusicVolume();

    World& world_;
    std::unique_ptr<AudioSink> sink_;
    std::unordered_map<const SoundEffect*, Copies> copies_;
    std::unordered_map<std::string, bool> reportedNames_;
    std::mt19937 random_{20240611u};
    std::string music_;
    bool soundOn_ = true;
    bool musicOn_ = true;
    float effectsVolume_ = 0.8f;
    float musicVolume_ = 0.45f;
};

}  // namespace platform
