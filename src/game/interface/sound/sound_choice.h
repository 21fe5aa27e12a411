#pragma once

#include <vector>

#include "platform/core/random.h"

namespace df {

/// The sound at that index, or none when the set has no such index.
template <class Sound>
Sound SoundAt(const std::vector<Sound>& sounds, int index) {
  return index >= 0 && index < std::ssize(sounds) ? sounds[index] : Sound();
}

template <class Sound>
int RandomSoundIndex(const std::vector<Sound>& sounds) {
  return RandomInt(0, static_cast<int>(sounds.size()));
}

/// One of the set, or none when it is empty.
template <class Sound>
Sound RandomSound(const std::vector<Sound>& sounds) {
  return SoundAt(sounds, RandomSoundIndex(sounds));
}

}  // namespace df
