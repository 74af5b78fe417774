/*
 * Decides which sounds may start, and with what pitch and volume, before handing them to the sink.
 * Playing by name loads the cue and joins the same path as playing an effect. Each effect has an
 * entry in copies_ with the end times of its copies and its last start, from which both the limit
 * and the interval are checked. Music bypasses these checks, and muting it only changes the level
 * sent to the sink.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/SoundEffect.h"
#include "platform/base/Errors.h"
#include "platform/data/AssetCache.h"
#include "platform/runtime/Log.h"

namespace platform {

Audio::Audio(World& world, std::unique_ptr<AudioSink> sink) : world_(world), sink_(std::move(sink)) {
    world_.AddSystem(this, 20);
    world_.Provide<Audio>(this);
    // Gives the sink its starting level, since it is otherwise told only when a setting changes.
    ApplyMusicVolume();
}

Audio::~Audio() {
    // The service is withdrawn while sink_ still exists, as members are destroyed after this body.
    world_.Provide<Audio>(nullptr);
    world_.RemoveSystem(this);
}

bool Audio::Play(const SoundEffect& effect) {
    if (!soundOn_ || effect.SampleCount() == 0) return false;
    const double now = world_.GetTime().time;
    Copies& copies = copies_[&effect];
    // Room for every copy the effect may have at once, made with its entry.
    if (copies.ends.capacity() == 0) copies.ends.reserve(static_cast<std::size_t>(std::clamp(effect.Limit(), 1, 16)));
    // Finished copies are removed first so that they don't count against the limit.
    std::erase_if(copies.ends, [now](double end) { return end <= now; });
    if (static_cast<int>(copies.ends.size()) >= effect.Limit()) return false;
    if (now - copies.lastStart < effect.Interval()) return false;

    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float pitch = 1.0f + effect.PitchJitter() * unit(random_);
    // unit + 1 spans 0 to 2, so jitter only lowers the volume: with a group volume of 0.8 and a
    // jitter of 0.25 the result lies between 0.6 and 0.8.
    const float volume = effectsVolume_ * (1.0f - effect.VolumeJitter() * 0.5f * (unit(random_) + 1.0f));
    // A higher pitch ends sooner: 2 s at pitch 1.25 sounds for 1.6 s.
    copies.ends.push_back(now + effect.Duration() / pitch);
    copies.lastStart = now;
    sink_->PlayEffect(effect, pitch, volume);
    return true;
}

bool Audio::Play(const std::string& name) {
    auto* cache = world_.Get<AssetCache>();
    if (!cache) return false;
    const std::string path = "sounds/" + name + ".json";
    try {
        return Play(cache->Load<SoundEffect>(path));
    } catch (const DataError& e) {
        if (!reportedNames_[name]) Log().error("sound '{}' cannot be played: {}", name, e.what());
        reportedNames_[name] = true;
        return false;
    }
}

int Audio::Playing(const SoundEffect& effect) const {
    auto it = copies_.find(&effect);
    if (it == copies_.end()) return 0;
    const double now = world_.GetTime().time;
    // Counts without pruning, because the method is const; expired ends stay until the next Play.
    return static_cast<int>(std::count_if(it->second.ends.begin(), it->second.ends.end(),
                                          [now](double end) { return end > now; }));
}

void Audio::PlayMusic(const std::string& track, float fadeSeconds) {
    if (track == music_) return;
    music_ = track;
    sink_->PlayMusic(track, std::max(0.0f, fadeSeconds));
}

void Audio::SetSoundOn(bool on) {
    if (on == soundOn_) return;
    soundOn_ = on;
    if (!on) {
        sink_->StopEffects();
        // Forgets the last start times too, so after switching back on neither limit nor interval
        // holds back the first play.
        copies_.clear();
    }
}

void Audio::SetMusicOn(bool on) {
    musicOn_ = on;
    ApplyMusicVolume();
}

void Audio::SetVolume(AudioGroup group, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (group == AudioGroup::Effects) {
        // Applies to later plays only, since an effect's volume is fixed when it starts.
        effectsVolume_ = volume;
    } else {
        musicVolume_ = volume;
        ApplyMusicVolume();
    }
}

float Audio::Volume(AudioGroup group) const { return group == AudioGroup::Effects ? effectsVolume_ : musicVolume_; }

void Audio::ApplyMusicVolume() { sink_->SetMusicVolume(musicOn_ ? musicVolume_ : 0.0f); }

void Audio::FrameUpdate(float dt) { sink_->Update(dt); }

}  // namespace platform
