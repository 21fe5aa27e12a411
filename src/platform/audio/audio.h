#pragma once

#include <vector>

#include "platform/audio/sound.h"
#include "platform/core/event.h"

namespace df {

class AudioSource;

/// The current peer's sound output. Until a device is opened everything works but is silent, and no samples are loaded.
namespace Audio {

inline constexpr int kLoopbackRate = 44100;

/// Opens the machine's sound card, which ends whatever plays. Having none is not an error: it is logged, and the game
/// stays silent.
void OpenDevice();

/// Opens a device that plays only into `Record`, which gives the next seconds of it as [left, right] pairs.
void OpenLoopback();
std::vector<Vec2> Record(float seconds);

/// 0 is full volume, and -80 or less silence.
void SetBusLevel(AudioBus bus, float decibels);
float BusLevel(AudioBus bus);

/// Raised at the end of the frame in which a clip starts, device or not; how a tour hears.
Event<const AudioSource&, const SoundClip&>& Started();

}  // namespace Audio
}  // namespace df
