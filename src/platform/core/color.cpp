/*
 * Converts colours between floats, bytes and hex text, with `ColorBytes` as the step between.
 */
#include "platform/core/color.h"

#include <fmt/format.h>

#include <charconv>

namespace df {

std::optional<Color> Color::FromHex(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  std::uint32_t bits = 0;
  const char* end = text.data() + text.size();
  // Parsing stops at the first character that is not a hex digit, so "#12x456" falls short of
  // `end`.
  if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
  // "#ff8000" becomes ff8000ff, which is opaque.
  if (text.size() == 7) bits = bits << 8 | 0xff;
  const auto byte = [bits](int shift) { return static_cast<std::uint8_t>(bits >> shift); };
  return ColorBytes{byte(24), byte(16), byte(8), byte(0)}.ToColor();
}

std::string Color::ToHex() const {
  const ColorBytes bytes = ColorBytes::From(*this);
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", bytes.r, bytes.g, bytes.b, bytes.a);
}

ColorBytes ColorBytes::From(Color color) {
  // Clamped first, so that a channel of 1.5 gives 255 instead of wrapping round.
  const auto byte = [](float channel) { return static_cast<std::uint8_t>(RoundToInt(Clamp01(channel) * 255)); };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

}  // namespace df
