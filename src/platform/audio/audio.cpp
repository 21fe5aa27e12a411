/*
 * Forwards each call to the current peer's mixer, which owns the device and the bus levels, so the
 * levels outlast a change of device.
 */
#include "platform/audio/audio.h"

#include "platform/audio/mixer.h"

namespace df {

void Audio::OpenDevice() {
  Mixer::Current().Use(AudioDevice::OpenSoundCard());
  if (!Mixer::Current().Device()) Log::Message("There is no sound device; the game will be silent");
}

void Audio::OpenLoopback() { Mixer::Current().Use(AudioDevice::OpenLoopback(kLoopbackRate)); }

std::vector<Vec2> Audio::Record(float seconds) {
  // Half a second gives 22050 frames. Without a loopback device they come back as constructed,
  // since nothing is rendered into them.
  std::vector<Vec2> frames(RoundToInt(seconds * kLoopbackRate));
  if (AudioDevice* device = Mixer::Current().Device()) device->Render(frames);
  return frames;
}

void Audio::SetBusLevel(AudioBus bus, float decibels) { Mixer::Current().busLevels[static_cast<int>(bus)] = decibels; }
float Audio::BusLevel(AudioBus bus) { return Mixer::Current().busLevels[static_cast<int>(bus)]; }

Event<const AudioSource&, const SoundClip&>& Audio::Started() { return Mixer::Current().started; }

}  // namespace df
