/*
 * Turns speech frames into Opus packets and back at a fixed bit rate. Opus keeps state from one
 * frame to the next, so an encoder or decoder serves a single stream, in order.
 */
#include "platform/voice/speech_codec.h"

#include <opus.h>

namespace df {
namespace {

constexpr int kBitsPerSecond = 20000;

}  // namespace

SpeechEncoder::SpeechEncoder()
    : encoder(opus_encoder_create(kSpeechRate, 1, OPUS_APPLICATION_VOIP, nullptr), opus_encoder_destroy) {
  opus_encoder_ctl(encoder.get(), OPUS_SET_BITRATE(kBitsPerSecond));
}

Bytes SpeechEncoder::Encode(const SpeechFrame& frame) {
  Bytes packet(kLargestSpeechPacket);
  // Opus returns the length or a negative error, which becomes an empty packet.
  packet.resize(
      std::max(0, opus_encode(encoder.get(), frame.data(), frame.size(), packet.data(), kLargestSpeechPacket)));
  return packet;
}

SpeechDecoder::SpeechDecoder() : decoder(opus_decoder_create(kSpeechRate, 1, nullptr), opus_decoder_destroy) {}

SpeechFrame SpeechDecoder::Decode(ByteView packet) {
  SpeechFrame frame{};
  const int size = static_cast<int>(packet.size());
  return opus_decode(decoder.get(), size > 0 ? packet.data() : nullptr, size, frame.data(), frame.size(), 0) < 0
             ? SpeechFrame()
             : frame;
}

}  // namespace df
