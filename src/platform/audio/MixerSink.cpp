/*
 * Plays effects and music through SDL_mixer. Effects are resampled on first play and cached by the
 * address of their SoundEffect. Music is rendered by a worker thread; until Update collects the
 * result, PlayMusic only remembers the latest request. After that, two slots, each tied to the
 * mixer channel of the same index, move toward their target levels as Update is called.
 */
#include "platform/audio/MixerSink.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/SoundEffect.h"
#include "platform/runtime/Log.h"

namespace platform {

namespace {

constexpr int kMusicChannels = 2;  // channels 0 and 1: the two music slots
constexpr int kEffectsTag = 1;     // mixer group of the effect channels
constexpr float kPitchSpread[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};  // copies across ±jitter

// Clamps before scaling, since a larger value would not fit 16 bits: 1.5 gives 32767 and -1 gives
// -32767.
std::int16_t ToPcm(float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); }

/// Mono samples played `pitch` times faster (linear interpolation), as stereo PCM.
std::vector<std::int16_t> Resampled(const std::vector<float>& mono, float pitch) {
    // Needs a pitch above 0. For example, 1000 samples at pitch 1.25 give 800 frames, and at 0.5
    // they give 2000.
    const auto n = static_cast<std::size_t>(static_cast<double>(mono.size()) / pitch);
    std::vector<std::int16_t> out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const auto i0 = static_cast<std::size_t>(at);
        const float frac = static_cast<float>(at - static_cast<double>(i0));
        const float a = mono[std::min(i0, mono.size() - 1)];
        // The index is capped so that the last sample repeats at the end: 4 samples at pitch 0.5
        // put frame 7 at position 3.5, where a and b are both sample 3.
        const float b = mono[std::min(i0 + 1, mono.size() - 1)];
        const std::int16_t s = ToPcm(a + (b - a) * frac);
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerSink::MixerSink(Options options) : options_(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioDeviceError(std::string("audio cannot be started: ") + SDL_GetError());
    // No format changes allowed: SDL converts to whatever the device wants.
    if (Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        // The text is copied before the subsystem is shut, which could change SDL's error. The
        // shutdown has to happen here because no destructor runs when a constructor throws.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioDeviceError("no sound device: " + why);
    }
    // With 24 effect channels there are 26 in all, and the effect group spans 2 to 25. Effect
    // searches and StopEffects work on that group, so they leave the music alone.
    Mix_AllocateChannels(kMusicChannels + options_.effectChannels);
    Mix_ReserveChannels(kMusicChannels);
    Mix_GroupChannels(kMusicChannels, kMusicChannels + options_.effectChannels - 1, kEffectsTag);

    const std::filesystem::path soundfont = options_.soundfont;
    soundfontFound_ = std::filesystem::is_regular_file(soundfont);
    if (!soundfontFound_) {
        Log().warn("soundfont {} not found (Debian package timgm6mb-soundfont): the game plays without music",
                   soundfont.string());
        // The future stays invalid here, so PlayMusic goes straight to StartTrack, which finds no
        // track and stays silent.
        return;
    }
    const std::filesystem::path folder = options_.musicFolder;
    // The worker captures copies of both paths and hands its results back by value, so it touches
    // no member of the sink.
    rendering_ = std::async(std::launch::async, [folder, soundfont] {
        Rendered out;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".mid") continue;
            // Caught per file, so one unusable track costs only itself and the others are still
            // rendered.
            try {
                out.tracks.emplace(entry.path().stem().string(), RenderMidi(entry.path(), soundfont));
            } catch (const MusicError& e) {
                out.problems.push_back(e.what());
            }
        }
        if (ec) out.problems.push_back("music folder " + folder.string() + " cannot be read: " + ec.message());
        return out;
    });
}

MixerSink::~MixerSink() {
    // The order counts: the worker finishes, all channels stop, the chunks are freed, and then the
    // device closes. The sample vectors outlive this body, so no channel reads released memory.
    if (rendering_.valid()) rendering_.wait();
    Mix_HaltChannel(-1);
    for (auto& [effect, copies] : effects_)
        for (auto& pcm : copies.pcm) Mix_FreeChunk(pcm->chunk);
    for (auto& [name, pcm] : tracks_) Mix_FreeChunk(pcm->chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerSink::EffectCopies& MixerSink::CopiesOf(const SoundEffect& effect) {
    // The address is the key, so an effect must stay in place with the same samples while it is in
    // use here. References into an unordered_map survive later insertions.
    auto [it, fresh] = effects_.try_emplace(&effect);
    if (!fresh) return it->second;
    EffectCopies& copies = it->second;
    const float jitter = effect.PitchJitter();
    for (float spread : kPitchSpread) {
        // Without jitter only the copy at normal pitch is made. A jitter of 0.1 gives 0.9, 0.95,
        // 1, 1.05 and 1.1.
        if (jitter <= 0.0f && spread != 0.0f) continue;
        auto pcm = std::make_unique<Pcm>();
        pcm->samples = Resampled(effect.Samples(), 1.0f + spread * jitter);
        // The chunk points into the vector and does not copy it, so the samples must be complete
        // by now and must not be resized later. Moving the unique_ptr leaves them where they are.
        pcm->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm->samples.data()),
                                       static_cast<Uint32>(pcm->samples.size() * sizeof(std::int16_t)));
        copies.pitches.push_back(1.0f + spread * jitter);
        copies.pcm.push_back(std::move(pcm));
    }
    return copies;
}

void MixerSink::PlayEffect(const SoundEffect& effect, float pitch, float volume) {
    EffectCopies& copies = CopiesOf(effect);
    // Starts from the first copy, which is present even without jitter. With copies at 0.9, 0.95,
    // 1, 1.05 and 1.1, a request for 1.03 picks 1.05.
    std::size_t best = 0;
    for (std::size_t i = 1; i < copies.pitches.size(); ++i)
        if (std::fabs(copies.pitches[i] - pitch) < std::fabs(copies.pitches[best] - pitch)) best = i;
    Mix_Chunk* chunk = copies.pcm[best]->chunk;
    if (!chunk) return;
    // The volume is set before the channel starts, so no buffer plays louder.
    const int channel = Mix_GroupAvailable(kEffectsTag);
    if (channel < 0) return;  // every channel busy: this copy is not heard
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, chunk, 0);
}

void MixerSink::StopEffects() { Mix_HaltGroup(kEffectsTag); }

void MixerSink::PlayMusic(const std::string& track, float seconds) {
    if (rendering_.valid()) {
        // A newer request replaces the waiting one, and an empty track cancels it.
        pending_ = track;
        pendingFade_ = seconds;
        return;
    }
    StartTrack(track, seconds);
}

void MixerSink::StartTrack(const std::string& track, float seconds) {
    const float rate = seconds > 0.0f ? 1.0f / seconds : 1.0e9f;  // 0 s: gone at the next update
    // Asking again for a track that is rising or at full level does not restart it. One that is
    // fading out has target 0, so it passes this test and starts afresh.
    for (const MusicSlot& slot : slots_)
        if (!track.empty() && slot.track == track && slot.target > 0.0f) return;  // already playing
    // Comes before the lookup, so the old music fades out even when the new track turns out to be
    // missing.
    for (MusicSlot& slot : slots_) {
        if (slot.track.empty()) continue;
        slot.target = 0.0f;
        slot.rate = rate;
    }
    if (track.empty()) return;
    auto it = tracks_.find(track);
    if (it == tracks_.end()) {
        // Said once: without a soundfont the sink has warned already.
        if (soundfontFound_ && warned_.insert(track).second)
            Log().warn("music '{}' is not available (assets/music/{}.mid): silence instead", track, track);
        return;
    }
    // An empty slot takes the new track, else the quieter one (whatever it still held stops).
    const int slot = slots_[0].track.empty() ? 0
                     : slots_[1].track.empty() ? 1
                     : (slots_[0].level <= slots_[1].level ? 0 : 1);
    Mix_HaltChannel(slot);
    // A fade of 2 seconds starts at level 0 with a rate of 0.5 per second; a fade of 0 starts at
    // full level.
    slots_[slot] = MusicSlot{track, seconds > 0.0f ? 0.0f : 1.0f, 1.0f, rate};
    // Set before playback starts, otherwise the loop would begin at the level the channel had
    // before.
    ApplySlotVolume(slot);
    Mix_PlayChannel(slot, it->second->chunk, -1);
}

void MixerSink::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    for (int i = 0; i < kMusicChannels; ++i) ApplySlotVolume(i);
}

// Fade level and music volume are kept apart and multiplied here, so changing the volume does not
// disturb a running fade: 0.5 times 0.8 gives 51 of 128.
void MixerSink::ApplySlotVolume(int slot) { Mix_Volume(slot, MixVolume(slots_[slot].level * musicVolume_)); }

void MixerSink::TakeRenderedTracks() {
    // Taking the result invalidates the future, which is what makes later PlayMusic calls start
    // tracks directly.
    Rendered rendered = rendering_.get();
    for (const std::string& problem : rendered.problems) Log().warn("music: {}", problem);
    for (auto& [name, music] : rendered.tracks) {
        auto pcm = std::make_unique<Pcm>();
        pcm->samples.reserve(music.samples.size());
        for (float s : music.samples) pcm->samples.push_back(ToPcm(s));
        pcm->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm->samples.data()),
                                       static_cast<Uint32>(pcm->samples.size() * sizeof(std::int16_t)));
        tracks_[name] = std::move(pcm);
    }
    if (!pending_.empty()) StartTrack(pending_, pendingFade_);
    pending_.clear();
}

void MixerSink::Update(float seconds) {
    // A wait of zero only polls, so the frame is not held up while the worker is busy.
    if (rendering_.valid() && rendering_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        TakeRenderedTracks();
    for (int i = 0; i < kMusicChannels; ++i) {
        MusicSlot& slot = slots_[i];
        if (slot.track.empty() || slot.level == slot.target) continue;
        const float step = slot.rate * seconds;
        // Capping at the target lets the level reach it exactly, so the equality test above ends
        // the fade. At rate 0.5, a frame of 0.1 seconds moves it by 0.05.
        slot.level = slot.level < slot.target ? std::min(slot.target, slot.level + step)
                                              : std::max(slot.target, slot.level - step);
        ApplySlotVolume(i);
        // The target is tested too, because a track about to fade in can also be at level 0 and
        // must keep its slot.
        if (slot.level <= 0.0f && slot.target <= 0.0f) {
            Mix_HaltChannel(i);
            slot = MusicSlot{};
        }
    }
}

}  // namespace platform
