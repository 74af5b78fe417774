/*
 * Passes sound requests from scene components and game code to the world's Audio service, which is
 * looked up anew on each call; a world without one stays silent. The components get their settings
 * through Reflect and act on them from lifecycle callbacks or a button click.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/Audio.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"

namespace platform {

bool PlayCue(World& world, const SoundCue& cue) {
    Audio* audio = world.Get<Audio>();
    return audio && cue && audio->Play(*cue);
}

bool PlayCue(World& world, const std::string& name) {
    Audio* audio = world.Get<Audio>();
    return audio && audio->Play(name);
}

void PlayMusic(World& world, const std::string& track, float fadeSeconds) {
    if (Audio* audio = world.Get<Audio>()) audio->PlayMusic(track, fadeSeconds);
}

void ButtonSound::Reflect(FieldVisitor& v) { Field(v, "_click", _click); }

void ButtonSound::Awake() { _button = GetComponent<Button>(); }

void ButtonSound::OnEnable() {
    // Uses the button found in Awake. OnDisable removes the same method and object pair, so
    // disabling and enabling again does not stack up subscriptions.
    if (_button) _button->OnClick.Add<&ButtonSound::OnClick>(this);
}

void ButtonSound::OnDisable() {
    if (_button) _button->OnClick.Remove<&ButtonSound::OnClick>(this);
}

void ButtonSound::OnClick() { PlayCue(GetWorld(), _click); }

void SoundOnEnable::Reflect(FieldVisitor& v) { Field(v, "_cue", _cue); }

void SoundOnEnable::OnEnable() { PlayCue(GetWorld(), _cue); }

void SceneMusic::Reflect(FieldVisitor& v) {
    Field(v, "_track", _track);
    Field(v, "_fade", _fade);
}

void SceneMusic::Start() { PlayMusic(GetWorld(), _track, _fade); }

}  // namespace platform
