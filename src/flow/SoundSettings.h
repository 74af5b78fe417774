#pragma once
// The player's sound settings: sound effects on/off and music on/off, kept
// in the settings store as integers under "SoundOn" and "MusicOn" (1 on,
// 0 off; a key that is absent means on), and the HUD panel that switches
// them. The game applies them to the audio service when it starts.
#include "platform/runtime/Component.h"
#include "platform/runtime/Object.h"

namespace platform {
class Button;
class GameObject;
class Text;
class World;
}  // namespace platform

namespace SoundSettings {

inline constexpr const char* kSoundKey = "SoundOn";
inline constexpr const char* kMusicKey = "MusicOn";

/// From the settings store (on when there is no store or no key).
bool SoundOn();
bool MusicOn();
/// Stores the setting and applies it to the world's audio service.
void SetSoundOn(platform::World& world, bool on);
void SetMusicOn(platform::World& world, bool on);
/// Applies both stored settings to the world's audio service.
void Apply(platform::World& world);

}  // namespace SoundSettings

/// The settings button of the HUD and the panel it opens: two toggles and a
/// close button. Captions read "Sound: on" / "Sound: off", "Music: on" / "Music: off".
class SoundSettingsPanel : public platform::Component {
public:
    void Reflect(platform::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsOpen() const;

private:
    void Toggle();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ShowCaptions();

    platform::Ref<platform::Button> _openButton;   ///< the small HUD button: opens and closes the panel
    platform::Ref<platform::GameObject> _panel;     ///< shown while open
    platform::Ref<platform::Button> _soundButton;
    platform::Ref<platform::Text> _soundCaption;
    platform::Ref<platform::Button> _musicButton;
    platform::Ref<platform::Text> _musicCaption;
    platform::Ref<platform::Button> _closeButton;
};
