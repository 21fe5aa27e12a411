#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// The inside of this folder: an OpenAL device with a fixed number of channels, each of which plays one thing. Several
/// can be open in one process.
class AudioDevice {
 public:
  using Channel = unsigned;
  static constexpr int kChannels = 48;

  struct Samples {
    unsigned buffer = 0;
    float length = 0;  ///< seconds; 0 for a file that could not be loaded
  };

  struct Settings {
    float gain = 0;
    float pitch = 1;
    Vec3 offset;  ///< from the listener, in its frame
    bool loop = false;
  };

  /// Null when there is none.
  static std::unique_ptr<AudioDevice> OpenSoundCard();
  static std::unique_ptr<AudioDevice> OpenLoopback(int rate);

  AudioDevice(const AudioDevice&) = delete;
  ~AudioDevice();

  /// Loads on first use. A missing or damaged file is logged, once.
  const Samples& Load(const std::string& file);

  std::optional<Channel> Take();
  void Release(Channel channel);

  void Set(Channel channel, const Settings& settings);
  void Play(Channel channel, const Samples& samples, float fromSecond);
  void Queue(Channel channel, std::span<const std::int16_t> samples, int rate);
  bool IsPlaying(Channel channel);

  /// Only a loopback device fills the frames.
  void Render(std::span<Vec2> frames);

 private:
  static std::unique_ptr<AudioDevice> Start(void* device, const int* attributes);
  AudioDevice(void* device, void* context, bool loopback);

  void MakeCurrent() const;
  void DropPlayed(Channel channel);

  void* device;
  void* context;
  bool loopback;
  std::vector<Channel> idle;
  std::map<std::string, Samples> loaded;
};

}  // namespace df
