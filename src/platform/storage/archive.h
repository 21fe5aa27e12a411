#pragma once

#include <map>
#include <optional>
#include <string>

namespace df {

/// Names one version of an archive by 128 bits. All zero is no hash.
class ArchiveHash {
 public:
  static ArchiveHash Of(std::string_view bytes);

  /// Anything but 32 hexadecimal digits gives no hash.
  static ArchiveHash Parse(std::string_view text);

  /// A manifest is a few lines of "name: value", of which the sixth holds the hash.
  static ArchiveHash FromManifest(std::string_view manifest);

  bool IsValid() const { return digits != kNone; }
  const std::string& Text() const { return digits; }
  bool operator==(const ArchiveHash&) const = default;

 private:
  static constexpr std::string_view kNone = "00000000000000000000000000000000";

  std::string digits{kNone};
};

/// Named assets that travel as one file: "DFAR", the unpacked size, and a zlib stream of names and contents, each
/// behind its length. Numbers are four bytes, the lowest first. Any thread may make or read one.
struct Archive {
  /// Raises `DataError` for bytes that are damaged, cut off or no archive.
  static Archive Decode(std::string_view bytes);
  std::string Encode() const;

  /// What is published beside the encoded archive, as "<name>.manifest".
  static std::string Manifest(std::string_view name, std::string_view encoded);

  std::map<std::string, std::string> assets;
};

}  // namespace df
