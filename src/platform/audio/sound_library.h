#pragma once

#include "platform/audio/audio_source.h"

namespace df {

/// Plays a random variant of a catalogue sound on a pooled source, and returns that source so that its distances and
/// roll-off can be set. It goes back to the pool when the sound ends (see `Ref::SameUse`), and outlives scene loads.
/// A sound that is not in the catalogue plays nothing and gives an empty handle.
namespace SoundLibrary {

/// Heard alike everywhere.
Ref<AudioSource> Play(const LibrarySound& sound);
Ref<AudioSource> PlayAt(const LibrarySound& sound, Vec3 position);

/// It stays where the object was last if that goes.
Ref<AudioSource> PlayFollowing(const LibrarySound& sound, const Object& object);

void StopAll();

}  // namespace SoundLibrary
}  // namespace df
