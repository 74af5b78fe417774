/*
 * Enters the sound asset type and the audio components in the global registries, each under its
 * class name as a string.
 */
#include "platform/audio/Register.h"

#include "platform/audio/AudioComponents.h"
#include "platform/audio/SoundEffect.h"
#include "platform/runtime/ComponentRegistry.h"

namespace platform {

void RegisterAudioTypes() {
    AssetTypeRegistry::Global().Register<SoundEffect>("SoundEffect");
    auto& r = ComponentRegistry::Global();
    r.Register<ButtonSound>("ButtonSound");
    r.Register<SceneMusic>("SceneMusic");
    r.Register<SoundOnEnable>("SoundOnEnable");
}

}  // namespace platform
