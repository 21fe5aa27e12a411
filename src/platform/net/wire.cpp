/*
 * Turns values into a compact byte message and back. A writer appends to its byte vector; a reader
 * holds a view of what is left and moves its start forward, with every read going through Raw,
 * which refuses to pass the end. Fixed and Packed build numbers from single bytes and the codecs
 * build on them, so a codec's Write and Read must handle the same parts in the same order.
 * Impossible counts and numbers that are not finite raise WireError, while a string with an
 * impossible length is logged and read as empty.
 */
#include "platform/net/wire.h"

#include <utf8proc.h>

#include <bit>
#include <cmath>

#include "platform/core/log.h"

namespace df {
namespace {

constexpr int kGroupBits = 7;
constexpr int kGroups = 4;
constexpr std::uint8_t kMoreFollows = 0x80;

// A rotation drops its largest part, which the other three imply. Those lie within one over the root of two.
constexpr int kRotationPartBits = 10;
constexpr int kRotationPartZero = 511;
// Maps the widest part, about 0.7071, to 511. Shifted up by 511, parts fill 0 to 1022 and fit in
// ten bits.
constexpr float kRotationPartScale = kRotationPartZero * 1.41421356f;

template <class Number>
Number Finite(Number value) {
  if (!std::isfinite(value)) throw WireError("a number is not finite");
  return value;
}

std::string DecodeUtf8(ByteView bytes) {
  std::string text;
  while (!bytes.empty()) {
    utf8proc_int32_t character = 0;
    const auto size = utf8proc_iterate(bytes.data(), std::ssize(bytes), &character);
    // A byte that starts no valid character becomes one replacement character, and only that byte
    // is skipped, so the loop moves on and valid text behind it survives.
    text += size > 0 ? std::string_view(reinterpret_cast<const char*>(bytes.data()), size) : "\ufffd";
    bytes = bytes.subspan(size > 0 ? size : 1);
  }
  return text;
}

}  // namespace

void WireWriter::Fixed(std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> 8 * i));
}

// Up to four groups of seven bits; then a byte with bits 28 to 31 and the count of whole bytes that follow.
void WireWriter::Packed(std::uint64_t value) {
  for (int group = 0; group < kGroups; ++group, value >>= kGroupBits) {
    // 300 leaves as 0xAC, its low seven bits plus the flag, then 0x02.
    if (value < kMoreFollows) return Byte(static_cast<std::uint8_t>(value));
    Byte(static_cast<std::uint8_t>(value | kMoreFollows));
  }
  // At most 32 bits remain above the low four, so the tail is 0 to 4 bytes. For 2^32 the four
  // groups are 0x80 each, then come 0x10 (a tail of one) and 0x01.
  const int tail = (static_cast<int>(std::bit_width(value >> 4)) + 7) / 8;
  Byte(static_cast<std::uint8_t>((value & 0xf) | tail << 4));
  Fixed(value >> 4, tail);
}

void WireWriter::Block(ByteView view) {
  // The length is a plain packed number, not zig-zagged as a string's is: five bytes are announced
  // by 5 here, by 10 there.
  Packed(view.size());
  Raw(view);
}

ByteView WireReader::Raw(std::size_t size) {
  if (size > rest.size()) throw WireError("the message is cut off");
  // Returns the front of the old view while the rest moves past it. Nothing is copied, so the
  // result is valid only as long as the buffer being read.
  return std::exchange(rest, rest.subspan(size)).first(size);
}

std::uint64_t WireReader::Fixed(int size) {
  std::uint64_t value = 0;
  // Widened before the shift, since the upper bytes of a double move by up to 56 bits.
  for (int i = 0; i < size; ++i) value |= std::uint64_t{Byte()} << 8 * i;
  return value;
}

std::uint64_t WireReader::Packed() {
  std::uint64_t value = 0;
  for (int group = 0; group < kGroups; ++group) {
    const std::uint64_t byte = Byte();
    value |= (byte & ~kMoreFollows) << group * kGroupBits;
    if (!(byte & kMoreFollows)) return value;
  }
  const std::uint64_t fifth = Byte();
  const int tail = static_cast<int>(fifth >> 4);
  // The writer never gives a tail above four. Such a count is read as no tail, which keeps the
  // shifts within 64 bits.
  return value | (fifth & 0xf) << 28 | Fixed(tail <= 4 ? tail : 0) << 32;
}

int WireReader::Count() {
  const int count = Read<int>();
  // -1 must pass, as it stands for null. A plain comparison with the unsigned size would turn it
  // into a huge number and refuse it.
  if (count < -1 || std::cmp_greater(count, rest.size())) throw WireError("an array's count is impossible");
  return count;
}

void WireReader::ExpectEnd() const {
  if (!rest.empty()) throw WireError("the message is too long");
}

void WireCodec<bool>::Write(WireWriter& writer, const bool& value) { writer.Byte(value); }
// Any byte other than 1 reads as false.
bool WireCodec<bool>::Read(WireReader& reader) { return reader.Byte() == 1; }

void WireCodec<std::uint8_t>::Write(WireWriter& writer, const std::uint8_t& value) { writer.Byte(value); }
std::uint8_t WireCodec<std::uint8_t>::Read(WireReader& reader) { return reader.Byte(); }

// Zig-zag: 0, -1, 1, -2 become 0, 1, 2, 3.
void WireCodec<int>::Write(WireWriter& writer, const int& value) {
  // The right shift gives all zeros or all ones, by the sign. For -2, 0xFFFFFFFC ^ 0xFFFFFFFF is
  // 3. Small negative numbers, such as the -1 for null, thus stay at one byte.
  writer.Packed(static_cast<std::uint32_t>(value) << 1 ^ static_cast<std::uint32_t>(value >> 31));
}

int WireCodec<int>::Read(WireReader& reader) {
  const std::uint64_t bits = reader.Packed();
  // An odd number flips all bits of its half: 3 becomes 1 and then -2. Bits beyond the 32 of an
  // int are dropped.
  return static_cast<int>(bits >> 1 ^ -(bits & 1));
}

void WireCodec<std::uint32_t>::Write(WireWriter& writer, const std::uint32_t& value) { writer.Packed(value); }
std::uint32_t WireCodec<std::uint32_t>::Read(WireReader& reader) { return static_cast<std::uint32_t>(reader.Packed()); }

void WireCodec<float>::Write(WireWriter& writer, const float& value) {
  writer.Fixed(std::bit_cast<std::uint32_t>(value), sizeof value);
}

float WireCodec<float>::Read(WireReader& reader) {
  return Finite(std::bit_cast<float>(static_cast<std::uint32_t>(reader.Fixed(sizeof(float)))));
}

void WireCodec<double>::Write(WireWriter& writer, const double& value) {
  writer.Fixed(std::bit_cast<std::uint64_t>(value), sizeof value);
}

double WireCodec<double>::Read(WireReader& reader) {
  return Finite(std::bit_cast<double>(reader.Fixed(sizeof(double))));
}

void WireCodec<Vec2>::Write(WireWriter& writer, const Vec2& value) {
  for (const float part : {value.x, value.y}) writer.Write(part);
}

// Braces evaluate their parts from left to right, so x is read before y. Parentheses would leave
// that order open.
Vec2 WireCodec<Vec2>::Read(WireReader& reader) { return Vec2{reader.Read<float>(), reader.Read<float>()}; }

void WireCodec<Vec3>::Write(WireWriter& writer, const Vec3& value) {
  for (const float part : {value.x, value.y, value.z}) writer.Write(part);
}

Vec3 WireCodec<Vec3>::Read(WireReader& reader) { return Vec3{reader.Read<Vec2>(), reader.Read<float>()}; }

void WireCodec<Quat>::Write(WireWriter& writer, const Quat& value) {
  // Values that are not finite travel as the identity rotation.
  const Vec4 parts = IsFinite(value) ? Vec4(value.x, value.y, value.z, value.w) : Vec4(0, 0, 0, 1);
  int largest = 3;
  for (int i = 0; i < 3; ++i) {
    // On a tie the earlier choice stays, and w is the first candidate.
    if (std::abs(parts[i]) > std::abs(parts[largest])) largest = i;
  }
  // A quaternion and its negative are the same rotation, so the parts are flipped to make the
  // dropped one positive. The reader can then take the positive root without a sign bit.
  const float scale = std::copysign(kRotationPartScale, parts[largest]);
  std::uint32_t bits = largest;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    // The clamp keeps a part that is out of range, as in a quaternion not of unit length, from
    // spilling into its neighbour's bits.
    const int part = std::clamp(RoundToInt(parts[i] * scale), -kRotationPartZero, kRotationPartZero);
    // Three shifts by ten carry the index of the largest part to the top two bits. The identity
    // becomes index 3 followed by 511 three times.
    bits = bits << kRotationPartBits | (part + kRotationPartZero);
  }
  writer.Fixed(bits, sizeof bits);
}

Quat WireCodec<Quat>::Read(WireReader& reader) {
  auto bits = static_cast<std::uint32_t>(reader.Fixed(4));
  // Two bits remain, so the index is 0 to 3 whatever the message holds.
  const int largest = static_cast<int>(bits >> 3 * kRotationPartBits);
  Vec4 parts;
  // Runs backwards because the part written last lies in the lowest bits.
  for (int i = 3; i >= 0; --i) {
    if (i == largest) continue;
    parts[i] = (static_cast<int>(bits % (1 << kRotationPartBits)) - kRotationPartZero) / kRotationPartScale;
    bits >>= kRotationPartBits;
  }
  parts[largest] = std::sqrt(std::max(0.f, 1 - glm::dot(parts, parts)));
  return glm::normalize(Quat(parts.w, parts.x, parts.y, parts.z));
}

void WireCodec<ColorBytes>::Write(WireWriter& writer, const ColorBytes& value) {
  for (const std::uint8_t channel : {value.r, value.g, value.b, value.a}) writer.Byte(channel);
}

ColorBytes WireCodec<ColorBytes>::Read(WireReader& reader) {
  return {reader.Byte(), reader.Byte(), reader.Byte(), reader.Byte()};
}

void WireCodec<PreciseTick>::Write(WireWriter& writer, const PreciseTick& value) {
  writer.Write(value.tick);
  writer.Write(value.fraction);
}

PreciseTick WireCodec<PreciseTick>::Read(WireReader& reader) {
  return {reader.Read<std::uint32_t>(), reader.Read<double>()};
}

void WireCodec<std::optional<std::string>>::Write(WireWriter& writer, const std::optional<std::string>& value) {
  value ? writer.Write(*value) : writer.Write(-1);
}

std::optional<std::string> WireCodec<std::optional<std::string>>::Read(WireReader& reader) {
  const int size = reader.Read<int>();
  if (size == -1) return std::nullopt;
  // What follows a refused length cannot be placed, so it is passed over: a string read after it, as in an array of
  // them, would be refused and logged again, byte after byte.
  if (size < -1) {
    // Unlike Count, this does not throw. The reader is left empty, so ExpectEnd passes, but a
    // later read of a byte raises WireError.
    Log::Error("Size of {0} is invalid.", size);
    reader.Raw(reader.Remaining());
    return "";
  }
  if (std::cmp_greater(size, reader.Remaining())) {
    Log::Error("Read size of {0} is larger than remaining data of {1}.", size, reader.Remaining());
    reader.Raw(reader.Remaining());
    return "";
  }
  // The size counts bytes, not characters, and the text may come out longer, as a replacement
  // character takes three bytes.
  return DecodeUtf8(reader.Raw(size));
}

void WireCodec<std::string>::Write(WireWriter& writer, const std::string& value) {
  writer.Write(static_cast<int>(value.size()));
  // The bytes go out unchecked; invalid UTF-8 is replaced only on reading.
  writer.Raw({reinterpret_cast<const std::uint8_t*>(value.data()), value.size()});
}

std::string WireCodec<std::string>::Read(WireReader& reader) {
  return reader.Read<std::optional<std::string>>().value_or("");
}

}  // namespace df
