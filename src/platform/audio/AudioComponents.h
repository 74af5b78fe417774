#pragma once
// Scene pieces of the audio service.
#include <string>

#include "platform/audio/SoundCue.h"
#include "platform/runtime/Component.h"

namespace platform {

class Button;

/// Plays its cue whenever the Button on the same object is clicked.
class ButtonSound : public Component {
public:
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnClick();

    SoundCue _click;
    Button* _button = nullptr;
};

/// Plays its cue each time its object is enabled: an impact or an explosion
/// copied from a template sounds where it appears.
class SoundOnEnable : public Component {
public:
    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;

private:
    SoundCue _cue;
};

/// Starts the scene's music when the scene starts (crossfading from what played before).
class SceneMusic : public Component {
public:
    void Reflect(FieldVisitor& v) override;
    void Start() override;

private:
    std::string _track;   ///< name of assets/music/<track>.mid; empty: silence
    float _fade = 1.5f;   ///< seconds, ≥ 0
};

}  // namespace platform
