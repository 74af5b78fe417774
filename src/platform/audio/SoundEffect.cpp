#include "platform/audio/SoundEffect.h"

#include <filesystem>

#include "platform/data/JsonFieldReader.h"

namespace platform {

void SoundEffect::Reflect(FieldVisitor& v) {
    preset_.Reflect(v);
    Field(v, "limit", playback_.limit);
    Field(v, "interval", playback_.interval);
    Field(v, "pitchJitter", playback_.pitchJitter);
    Field(v, "volumeJitter", playback_.volumeJitter);
}

void SoundEffect::ValidatePlayback() const {
    const SoundPlayback& p = playback_;
    if (!(p.limit >= 1 && p.limit <= 64)) throw SynthError("limit", "must be 1 … 64 copies");
    if (!(p.interval >= 0.0f && p.interval <= 10.0f)) throw SynthError("interval", "must be 0 … 10 seconds");
    if (!(p.pitchJitter >= 0.0f && p.pitchJitter <= 0.5f)) throw SynthError("pitchJitter", "must be 0 … 0.5");
    if (!(p.volumeJitter >= 0.0f && p.volumeJitter <= 1.0f)) throw SynthError("volumeJitter", "must be 0 … 1");
}

void SoundEffect::Loaded() {
    name_ = std::filesystem::path(Path()).stem().string();
    try {
        ValidatePreset(preset_);
        ValidatePlayback();
    } catch (const SynthError& e) {
        JsonFieldReader::Fail(FieldSource{Path(), "", "SoundEffect"}, e.Field(), e.Problem());
    }
    samples_ = RenderPreset(preset_);
}

SoundEffect SoundEffect::FromPreset(SynthPreset preset, std::string name, SoundPlayback playback) {
    SoundEffect e;
    e.preset_ = std::move(preset);
    e.playback_ = playback;
    ValidatePreset(e.preset_);
    e.ValidatePlayback();
    e.name_ = std::move(name);
    e.samples_ = RenderPreset(e.preset_);
    return e;
}

}  // namespace platform
