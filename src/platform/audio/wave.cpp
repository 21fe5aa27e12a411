/*
 * Turns the bytes of a WAV file into samples and back. Both directions work on chunks, each a
 * four-letter name, a 32-bit size and that many bytes. `Decode` opens the outer chunk and looks up
 * the format and the data inside it, and `Encode` nests them the same way.
 */
#include "platform/audio/wave.h"

#include <bit>
#include <cstring>

#include "platform/core/json.h"

namespace df {
namespace {

// WAV numbers are little-endian, and `Peek` and `Chunk` copy them as they lie in memory.
static_assert(std::endian::native == std::endian::little);

constexpr std::uint16_t kPcm = 1;
constexpr std::size_t kChunkHeaderSize = 8;

// Copied whole from and to the file, so the order and widths of the fields are the file's own: 16
// bytes without padding.
struct Format {
  std::uint16_t encoding;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint32_t bytesPerSecond;
  std::uint16_t bytesPerFrame;
  std::uint16_t bitsPerSample;
};

template <class T>
T Peek(std::string_view bytes) {
  T value;
  if (bytes.size() < sizeof value) throw DataError("is cut short");
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

std::string_view FindChunk(std::string_view chunks, std::string_view name) {
  while (chunks.size() >= kChunkHeaderSize) {
    const std::size_t size = Peek<std::uint32_t>(chunks.substr(name.size()));
    if (size > chunks.size() - kChunkHeaderSize) break;
    if (chunks.starts_with(name)) return chunks.substr(kChunkHeaderSize, size);
    // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14. The last may lack its
    // padding byte, hence the `min`.
    chunks.remove_prefix(std::min(chunks.size(), kChunkHeaderSize + size + size % 2));
  }
  throw DataError("is not a whole WAV file");
}

// Adds no padding byte, which holds only while callers pass even sizes, as `Encode` does.
std::string Chunk(std::string name, const void* bytes, std::uint32_t size) {
  return name.append(reinterpret_cast<const char*>(&size), sizeof size).append(static_cast<const char*>(bytes), size);
}

}  // namespace

Wave Wave::Decode(std::string_view bytes) {
  const std::string_view body = FindChunk(bytes, "RIFF");
  if (!body.starts_with("WAVE")) throw DataError("is not a WAV file");
  const auto format = Peek<Format>(FindChunk(body.substr(4), "fmt "));
  const std::string_view data = FindChunk(body.substr(4), "data");
  // The data must be whole frames: 6 bytes are three mono samples, but one and a half stereo
  // frames.
  if (format.encoding != kPcm || format.bitsPerSample != 16 || format.channels < 1 || format.channels > 2 ||
      format.rate < 1000 || format.rate > 384000 || data.empty() || data.size() % (2 * format.channels) != 0) {
    throw DataError("is not mono or stereo 16-bit PCM");
  }
  Wave wave{static_cast<int>(format.rate), format.channels, std::vector<std::int16_t>(data.size() / 2)};
  std::memcpy(wave.samples.data(), data.data(), data.size());
  return wave;
}

std::string Wave::Encode() const {
  Format format{kPcm, static_cast<std::uint16_t>(channels), static_cast<std::uint32_t>(rate), 0, 0, 16};
  format.bytesPerFrame = format.channels * sizeof(std::int16_t);
  format.bytesPerSecond = format.bytesPerFrame * format.rate;
  const std::string body = "WAVE" + Chunk("fmt ", &format, sizeof format) +
                           Chunk("data", samples.data(), samples.size() * sizeof(std::int16_t));
  return Chunk("RIFF", body.data(), body.size());
}

}  // namespace df
