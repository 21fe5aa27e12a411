#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace df {

/// The samples of a WAV file of 16-bit PCM, mono or stereo.
struct Wave {
  /// Anything else raises `DataError`.
  static Wave Decode(std::string_view bytes);
  std::string Encode() const;

  float Length() const { return static_cast<float>(samples.size()) / static_cast<float>(rate * channels); }

  int rate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;
};

}  // namespace df
