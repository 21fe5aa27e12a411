#pragma once

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"

namespace df {

/// The inside of this folder: everything that a peer is playing. Once a frame the loudest voices get the device's
/// channels; the others only keep time, so a loop out of earshot costs next to nothing and comes back in its place.
class Mixer {
 public:
  enum class Kind { main, oneShot, stream };

  static Mixer& Current();

  Mixer();
  ~Mixer();

  void Use(std::unique_ptr<AudioDevice> opened);
  AudioDevice* Device() const { return device.get(); }

  void Start(AudioSource& source, Kind kind, const SoundClip& clip, float volume);
  void Stream(AudioSource& source, std::span<const std::int16_t> samples, int rate);

  /// Stops the source's voices of one kind, or all of them.
  void Stop(const AudioSource& source, std::optional<Kind> kind);

  std::array<float, 3> busLevels{};
  std::vector<const AudioListener*> listeners;
  Event<const AudioSource&, const SoundClip&> started;

 private:
  struct Voice {
    AudioSource* source;  // which stops its voices before it goes
    Kind kind;
    float volume = 1;
    const AudioDevice::Samples* samples = nullptr;
    std::optional<AudioDevice::Channel> channel;
    AudioDevice::Settings settings;
    float time = 0;
    bool fresh = true;
  };

  void Update();
  void AnnounceStarts();
  void Measure(Voice& voice) const;
  bool Advance(Voice& voice) const;
  void ShareChannels();
  void Silence(Voice& voice) const;
  void EndVoices(const std::function<bool(Voice&)>& ended);

  std::unique_ptr<AudioDevice> device;
  std::vector<Voice> voices;
  std::vector<std::pair<Ref<AudioSource>, SoundClip>> unannounced;
};

}  // namespace df
