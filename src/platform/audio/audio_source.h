#pragma once

#include <cstdint>
#include <span>

#include "platform/audio/sound.h"
#include "platform/scene/component.h"

namespace df {

/// Plays sounds from its object. Its fields may change at any time, and a sound starts at the end of the frame, so
/// settings made after `Play` hold from its first sample. Disabling it stops everything that it plays.
class AudioSource final : public Component {
 public:
  static void Describe(Type<AudioSource>& type);

  /// Plays `clip` from its start, in place of an earlier `Play`.
  void Play();

  /// Plays beside whatever else it plays. No clip, no sound.
  void PlayOneShot(const SoundClip& oneShot, float volumeScale = 1);

  /// A random variant of a sound such as "Weapons/Rack" as a one-shot; an operation, for clip events.
  void PlaySound(const std::string& name);

  /// Plays mono samples after those streamed before, for speech. What would lag more than half a second is dropped.
  void Stream(std::span<const std::int16_t> samples, int samplesPerSecond);

  void Stop();

  /// Without a sound device, only loops last beyond the frame.
  bool IsPlaying() const { return voiceCount > 0; }

  /// The share of its volume that is heard from that far away.
  float LoudnessAt(float distance) const;

  SoundClip clip;
  AudioBus bus = AudioBus::sounds;
  bool loop = false;
  bool playOnEnable = false;
  float volume = 1;
  float pitch = 1;
  float spatialBlend = 1;  ///< 0 is heard alike everywhere, 1 comes from the object
  float minDistance = 1;
  float maxDistance = 30;

  /// Volume by metres. Without keys it is full up to `minDistance` and dies away to nothing at `maxDistance`.
  Curve rolloff;

 private:
  friend class Mixer;

  void OnEnable() override;
  void OnDisable() override { Stop(); }

  int voiceCount = 0;
};

/// The ears. Of several, the one enabled last hears.
class AudioListener final : public Component {
 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace df
