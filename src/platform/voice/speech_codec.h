#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/net/wire.h"

struct OpusDecoder;
struct OpusEncoder;

namespace df {

inline constexpr int kSpeechRate = 16000;
inline constexpr float kSpeechFrameSeconds = 0.02f;

/// No frame is encoded in more bytes.
inline constexpr std::size_t kLargestSpeechPacket = 120;

/// Twenty milliseconds of mono speech.
using SpeechFrame = std::array<std::int16_t, kSpeechRate / 50>;

class SpeechEncoder {
 public:
  SpeechEncoder();
  Bytes Encode(const SpeechFrame& frame);

 private:
  std::unique_ptr<OpusEncoder, void (*)(OpusEncoder*)> encoder;
};

class SpeechDecoder {
 public:
  SpeechDecoder();

  /// An empty packet stands for a lost one, which is papered over. A damaged one gives silence.
  SpeechFrame Decode(ByteView packet);

 private:
  std::unique_ptr<OpusDecoder, void (*)(OpusDecoder*)> decoder;
};

}  // namespace df
