/*
 * Keeps the sound and music switches in the settings store, passes them to the audio system and
 * offers a panel to flip them. The setters write the store first and then tell the audio; Apply
 * goes the other way and brings the audio in line with what is stored. The panel holds no copy of
 * either switch: its handlers and captions read the stored values each time.
 */
#include "flow/SoundSettings.h"

#include "platform/audio/Audio.h"
#include "platform/base/SettingsStore.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace SoundSettings {

namespace {

bool Stored(const char* key) {
    const platform::ISettingsStore* store = platform::ISettingsStore::Current();
    // On is the default: a missing store and a missing key both give true, and only a stored 0
    // means off.
    return !store || store->GetInt(key, 1) != 0;
}

void Store(const char* key, bool on) {
    if (platform::ISettingsStore* store = platform::ISettingsStore::Current()) store->SetInt(key, on ? 1 : 0);
}

}  // namespace

bool SoundOn() { return Stored(kSoundKey); }
bool MusicOn() { return Stored(kMusicKey); }

void SetSoundOn(platform::World& world, bool on) {
    Store(kSoundKey, on);
    // The choice is stored above whether or not this world has audio, so a later Apply can still
    // pick it up.
    if (auto* audio = world.Get<platform::Audio>()) audio->SetSoundOn(on);
}

void SetMusicOn(platform::World& world, bool on) {
    Store(kMusicKey, on);
    if (auto* audio = world.Get<platform::Audio>()) audio->SetMusicOn(on);
}

void Apply(platform::World& world) {
    if (auto* audio = world.Get<platform::Audio>()) {
        audio->SetSoundOn(SoundOn());
        audio->SetMusicOn(MusicOn());
    }
}

}  // namespace SoundSettings

void SoundSettingsPanel::Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "_openButton", _openButton);
    platform::Field(v, "_panel", _panel);
    platform::Field(v, "_soundButton", _soundButton);
    platform::Field(v, "_soundCaption", _soundCaption);
    platform::Field(v, "_musicButton", _musicButton);
    platform::Field(v, "_musicCaption", _musicCaption);
    platform::Field(v, "_closeButton", _closeButton);
}

void SoundSettingsPanel::OnEnable() {
    if (_openButton) _openButton->OnClick.Add<&SoundSettingsPanel::Toggle>(this);
    if (_soundButton) _soundButton->OnClick.Add<&SoundSettingsPanel::ToggleSound>(this);
    if (_musicButton) _musicButton->OnClick.Add<&SoundSettingsPanel::ToggleMusic>(this);
    if (_closeButton) _closeButton->OnClick.Add<&SoundSettingsPanel::Close>(this);
    // Fills the captions from the store right away, before any button is pressed.
    ShowCaptions();
}

void SoundSettingsPanel::OnDisable() {
    // Mirrors the bindings made in OnEnable one for one; a handler added there must be removed
    // here as well, or it stays bound while the panel component is disabled.
    if (_openButton) _openButton->OnClick.Remove<&SoundSettingsPanel::Toggle>(this);
    if (_soundButton) _soundButton->OnClick.Remove<&SoundSettingsPanel::ToggleSound>(this);
    if (_musicButton) _musicButton->OnClick.Remove<&SoundSettingsPanel::ToggleMusic>(this);
    if (_closeButton) _closeButton->OnClick.Remove<&SoundSettingsPanel::Close>(this);
}

bool SoundSettingsPanel::IsOpen() const { return _panel && _panel->ActiveSelf(); }

void SoundSettingsPanel::Toggle() {
    if (!_panel) return;
    _panel->SetActive(!_panel->ActiveSelf());
    // Read again on each toggle, so a switch changed through the setters since the last time shows
    // correctly.
    ShowCaptions();
}

void SoundSettingsPanel::Close() {
    if (_panel) _panel->SetActive(false);
}

void SoundSettingsPanel::ToggleSound() {
    // Flips the stored value, not the caption or the audio state, so the store decides what the
    // next press does.
    SoundSettings::SetSoundOn(GetWorld(), !SoundSettings::SoundOn());
    ShowCaptions();
}

void SoundSettingsPanel::ToggleMusic() {
    SoundSettings::SetMusicOn(GetWorld(), !SoundSettings::MusicOn());
    ShowCaptions();
}

void SoundSettingsPanel::ShowCaptions() {
    if (_soundCaption) _soundCaption->SetText(SoundSettings::SoundOn() ? "Sound: on" : "Sound: off");
    if (_musicCaption) _musicCaption->SetText(SoundSettings::MusicOn() ? "Music: on" : "Music: off");
}
