#pragma once
// How a component names and plays a sound.
//
// A cue is an asset reference to a SoundEffect file, declared like any other
// designer field and set in scene data, so a cue that does not exist is a
// load error naming the file, object and field:
//
//     platform::SoundCue _unlockSound;                       // member
//     Field(v, "_unlockSound", _unlockSound);                // in Reflect
//     "_unlockSound": {"asset": "sounds/ZoneUnlocked.json"}  // in the scene
//     platform::PlayCue(GetWorld(), _unlockSound);           // when it happens
//
// A cue left unset plays nothing, as does a world without an audio service
// (unit tests that build only the pieces they test). Code that has no field
// can play a cue by name: PlayCue(world, "Explosion").
#include <string>

#include "platform/audio/SoundEffect.h"
#include "platform/runtime/Asset.h"

namespace platform {

class World;

using SoundCue = AssetRef<SoundEffect>;

/// Plays the cue through world.Get<Audio>(); false when nothing was played.
bool PlayCue(World& world, const SoundCue& cue);
/// Plays assets/sounds/<name>.json; false when nothing was played.
bool PlayCue(World& world, const std::string& name);
/// Crossfades the music to `track` (assets/music/<track>.mid; empty: silence).
void PlayMusic(World& world, const std::string& track, float fadeSeconds = 1.5f);

}  // namespace platform
