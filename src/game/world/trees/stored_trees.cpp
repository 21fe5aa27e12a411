/*
 * Turns a tile's trees into a string of hexadecimal digits and back, two digits a byte, high half
 * first.
 */
#include "game/world/trees/stored_trees.h"

#include "platform/net/wire.h"

namespace df {
namespace {

constexpr std::string_view kDigits = "0123456789abcdef";

int ValueOf(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }

}  // namespace

void DataCodec<StoredTrees>::Read(const DataReader& reader, StoredTrees& to) {
  const auto text = reader.As<std::string>();
  // An odd last digit is ignored.
  Bytes bytes(text.size() / 2, {});
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The pair "a7" becomes 10 * 16 + 7 = 167.
    bytes[i] = static_cast<Bytes::value_type>(ValueOf(text[2 * i]) * 16 + ValueOf(text[2 * i + 1]));
  }
  try {
    to.trees = WireReader(bytes).Read<std::vector<TreeInstanceSync>>();
  } catch (const WireError&) {
    // Bytes that do not decode are reported through the reader, as a fault of its data.
    reader.Fail("is not a list of trees");
  }
}

Json DataCodec<StoredTrees>::Write(const StoredTrees& from) {
  std::string text;
  for (const auto byte : Encode(from.trees)) {
    text += kDigits[static_cast<std::uint8_t>(byte) >> 4];
    text += kDigits[static_cast<std::uint8_t>(byte) & 15];
  }
  return text;
}

}  // namespace df
