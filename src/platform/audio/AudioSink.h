#pragma once
// Where the audio service's decisions go: the sound device (MixerSink) or a
// log of cues (RecordingSink, headless runs and tests: no device is opened).
// The service has already applied sound on/off, the copy limits and the
// variation; a sink only plays or writes down what it is given.
#include <string>

namespace platform {

class SoundEffect;

class AudioSink {
public:
    virtual ~AudioSink() = default;
    /// One copy of `effect`, `pitch` times faster (1 = as rendered) at `volume` (0 … 1).
    virtual void PlayEffect(const SoundEffect& effect, float pitch, float volume) = 0;
    /// Silences the effects sounding now.
    virtual void StopEffects() = 0;
    /// Crossfades from the music playing to `track` (a file assets/music/<track>.mid;
    /// empty: silence) over `seconds` (0: at once).
    virtual void PlayMusic(const std::string& track, float seconds) = 0;
    /// Level of the music, 0 … 1.
    virtual void SetMusicVolume(float volume) = 0;
    /// Once per frame with the frame's seconds (music fades).
    virtual void Update(float /*seconds*/) {}
};

}  // namespace platform
