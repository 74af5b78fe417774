#pragma once

namespace platform {

/// Registers the SoundEffect asset type and the audio components; calling it twice is harmless.
void RegisterAudioTypes();

}  // namespace platform
