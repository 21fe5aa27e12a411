/*
 * Packs named assets into one byte string and back, and names the result by an XXH3 hash. `Encode`
 * writes the magic, the unpacked size and a zlib stream of length-prefixed texts; `Decode`
 * consumes the same from the front of a view that each `Take` shortens. The hash covers the
 * encoded bytes and travels in the manifest, from which `FromManifest` reads it back.
 */
#include "platform/storage/archive.h"

#include <xxhash.h>
#include <zlib.h>

#include "platform/core/json.h"
#include "platform/core/strings.h"

namespace df {
namespace {

constexpr std::string_view kMagic = "DFAR";
constexpr std::size_t kLargestUnpacked = 512 << 20;
constexpr std::size_t kHashLine = 5;
constexpr int kNumberSize = 4;

// Lowest byte first: 300 becomes 2C 01 00 00. Only the low 32 bits are written.
void PutNumber(std::string& out, std::size_t number) {
  for (int i = 0; i < kNumberSize; ++i) out += static_cast<char>(number >> 8 * i);
}

std::string_view Take(std::string_view& rest, std::size_t count) {
  if (count > rest.size()) throw DataError("The archive is cut off");
  const std::string_view taken = rest.substr(0, count);
  rest.remove_prefix(count);
  return taken;
}

std::size_t TakeNumber(std::string_view& rest) {
  const std::string_view bytes = Take(rest, kNumberSize);
  std::size_t number = 0;
  // Where char is signed, a byte from 0x80 up would without the cast be sign-extended over the
  // higher ones.
  for (int i = 0; i < kNumberSize; ++i) number |= std::size_t{static_cast<unsigned char>(bytes[i])} << 8 * i;
  return number;
}

const Bytef* In(std::string_view bytes) { return reinterpret_cast<const Bytef*>(bytes.data()); }
Bytef* Out(std::string& bytes) { return reinterpret_cast<Bytef*>(bytes.data()); }

}  // namespace

ArchiveHash ArchiveHash::Of(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return Parse(fmt::format("{:016x}{:016x}", hash.high64, hash.low64));
}

ArchiveHash ArchiveHash::Parse(std::string_view text) {
  ArchiveHash hash;
  const std::string lower = ToLowerAscii(text);
  // Kept in lower case, since two hashes are compared as text.
  if (lower.size() == kNone.size() && lower.find_first_not_of("0123456789abcdef") == lower.npos) hash.digits = lower;
  return hash;
}

ArchiveHash ArchiveHash::FromManifest(std::string_view manifest) {
  const std::vector<std::string> lines = Split(manifest, '\n');
  const std::vector<std::string> fields = Split(lines.size() > kHashLine ? lines[kHashLine] : "", ':');
  return fields.size() > 1 ? Parse(Trim(fields[1])) : ArchiveHash();
}

Archive Archive::Decode(std::string_view bytes) {
  if (Take(bytes, kMagic.size()) != kMagic) throw DataError("This is not an archive");
  uLongf size = TakeNumber(bytes);
  // Checked before the buffer is allocated, since its size comes from the input.
  if (size > kLargestUnpacked) throw DataError("The archive is too large");
  std::string unpacked(size, '\0');
  if (uncompress(Out(unpacked), &size, In(bytes), bytes.size()) != Z_OK || size != unpacked.size()) {
    throw DataError("The archive is damaged");
  }
  Archive archive;
  for (std::string_view rest = unpacked; !rest.empty();) {
    // `Take` gets `rest` by reference, so it sees the view after `TakeNumber` has moved past the
    // length.
    const std::string name(Take(rest, TakeNumber(rest)));
    archive.assets[name] = Take(rest, TakeNumber(rest));
  }
  return archive;
}

std::string Archive::Encode() const {
  std::string unpacked;
  for (const auto& [name, contents] : assets) {
    // An asset "a" holding "hi" takes 4 + 1 + 4 + 2 = 11 bytes.
    for (const std::string* text : {&name, &contents}) {
      PutNumber(unpacked, text->size());
      unpacked += *text;
    }
  }
  // The bound is only the worst case; `compress2` sets the real size, and just that much is
  // appended.
  uLongf size = compressBound(unpacked.size());
  std::string packed(size, '\0');
  compress2(Out(packed), &size, In(unpacked), unpacked.size(), Z_BEST_SPEED);
  std::string encoded(kMagic);
  PutNumber(encoded, unpacked.size());
  return encoded.append(packed, 0, size);
}

std::string Archive::Manifest(std::string_view name, std::string_view encoded) {
  // The hash must stay on the line that `kHashLine` counts to from zero.
  return fmt::format("Manifest: 1\nArchive: {}\nFormat: {}\nPacking: zlib\nSize: {}\nHash: {}\n", name, kMagic,
                     encoded.size(), ArchiveHash::Of(encoded).Text());
}

}  // namespace df
