/*
 * Describes the source's fields and operations, turns its calls into voices of the current mixer,
 * and works out how loud it is at a distance. The only playback state here is `voiceCount`, which
 * the mixer changes as voices begin and end. New sounds need a running component.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/mixer.h"
#include "platform/core/random.h"

namespace df {

REGISTER_COMPONENT(AudioSource);
REGISTER_COMPONENT(AudioListener);

void AudioSource::Describe(Type<AudioSource>& type) {
  type.Field("clip", &AudioSource::clip);
  type.Field("bus", &AudioSource::bus);
  type.Field("loop", &AudioSource::loop);
  type.Field("playOnEnable", &AudioSource::playOnEnable);
  type.Field("volume", &AudioSource::volume);
  type.Field("pitch", &AudioSource::pitch);
  type.Field("spatialBlend", &AudioSource::spatialBlend);
  type.Field("minDistance", &AudioSource::minDistance);
  type.Field("maxDistance", &AudioSource::maxDistance);
  type.Field("rolloff", &AudioSource::rolloff);
  type.Operation("Play", &AudioSource::Play);
  type.Operation("PlaySound", &AudioSource::PlaySound);
  type.Operation("Stop", &AudioSource::Stop);
}

void AudioSource::Play() {
  Mixer::Current().Stop(*this, Mixer::Kind::main);
  if (Running() && clip) Mixer::Current().Start(*this, Mixer::Kind::main, clip, 1);
}

void AudioSource::PlayOneShot(const SoundClip& oneShot, float volumeScale) {
  if (Running() && oneShot) Mixer::Current().Start(*this, Mixer::Kind::oneShot, oneShot, volumeScale);
}

void AudioSource::PlaySound(const std::string& name) {
  // Read as a list of clips, "Weapons/Rack" gives all its variants to pick from, and
  // "Weapons/Rack#2" only the second.
  const auto clips = FromJson<std::vector<SoundClip>>(name, "PlaySound");
  PlayOneShot(RandomElement(clips));
}

void AudioSource::Stream(std::span<const std::int16_t> samples, int samplesPerSecond) {
  if (Running()) Mixer::Current().Stream(*this, samples, samplesPerSecond);
}

void AudioSource::Stop() {
  if (IsPlaying()) Mixer::Current().Stop(*this, std::nullopt);
}

float AudioSource::LoudnessAt(float distance) const {
  if (!rolloff.keys.empty()) return Lerp(1.0f, rolloff.Evaluate(distance), spatialBlend);
  // With the default range of 1 to 30 metres, 15.5 leaves 0.5, which is squared to 0.25; a spatial
  // blend of 0.5 lifts that to 0.625.
  const float remaining = 1 - InverseLerp(minDistance, maxDistance, distance);
  return Lerp(1.0f, remaining * remaining, spatialBlend);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioListener::OnEnable() { Mixer::Current().listeners.push_back(this); }
// The mixer hears through the last of the list, so disabling that one hands hearing back to the
// one enabled before it.
void AudioListener::OnDisable() { std::erase(Mixer::Current().listeners, this); }

}  // namespace df
