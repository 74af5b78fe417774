/*
 * Holds a synthesized sound with its playback limits and renders it to samples. Loaded works on
 * the fields Reflect has filled: it checks them, derives name and sample count, and renders at
 * once unless that is switched off. Samples renders on its first call and returns the kept buffer
 * afterwards.
 */
#include "platform/audio/SoundEffect.h"

#include <atomic>
#include <filesystem>

#include "platform/data/JsonFieldReader.h"

namespace platform {

namespace {
std::atomic<bool> tRenderOnLoad{true};
}  // namespace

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
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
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
        // SynthError knows only the field and the problem, so the asset's path is added here.
        JsonFieldReader::Fail(FieldSource{Path(), "", "SoundEffect"}, e.Field(), e.Problem());
    }
    sampleCount_ = PresetSampleCount(preset_);
    if (tRenderOnLoad) Samples();
}

const std::vector<float>& SoundEffect::Samples() const {
    if (!rendered_) {
        samples_ = RenderPreset(preset_);
        rendered_ = true;
    }
    return samples_;
}

void SoundEffect::SetRenderOnLoad(bool renderOnLoad) { tRenderOnLoad = renderOnLoad; }

SoundEffect SoundEffect::FromPreset(SynthPreset preset, std::string name, SoundPlayback playback) {
    SoundEffect e;
    e.preset_ = std::move(preset);
    e.playback_ = playback;
    // Checked before rendering, as in Loaded, but here the SynthError reaches the caller
    // unchanged.
    ValidatePreset(e.preset_);
    e.ValidatePlayback();
    e.name_ = std::move(name);
    e.sampleCount_ = PresetSampleCount(e.preset_);
    e.Samples();
    return e;
}

}  // namespace platform
