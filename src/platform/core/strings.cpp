/*
 * Handles text as bytes, with no state between calls. `ParseInt` and `ParseFloat` share one
 * template that trims first. `Trim` and `FirstCharacters` return views into the caller's text,
 * which must outlive them.
 */
#include "platform/core/strings.h"

#include <fmt/format.h>
#include <xxhash.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace df {
namespace {

// `from_chars` takes a "-" but no "+", so one plus is dropped by hand; "+-5" keeps its plus and is
// refused. The end check refuses "12px", and `isfinite` refuses the "inf" and "nan" that
// `from_chars` reads as floats.
template <class Number>
std::optional<Number> Parse(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// UTF-8 continuation bytes look like 10xxxxxx: of C3 A9, only C3 begins a character.
bool BeginsCharacter(char byte) { return (byte & 0xc0) != 0x80; }

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (std::size_t end = 0; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
    pieces.emplace_back(text.substr(0, end));
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  return fmt::to_string(fmt::join(pieces, separator));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // The search goes on behind each match, so `to` is never searched: "aa" to "b" turns "aaa" into
  // "ba". An empty `from` would match forever.
  for (std::size_t at = 0; !from.empty() && (at = text.find(from)) != text.npos; text.remove_prefix(at + from.size())) {
    result.append(text.substr(0, at)).append(to);
  }
  return result.append(text);
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  // Without the `npos` case, `substr` would throw for blank text.
  return first == text.npos ? "" : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& letter : lower) {
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
  }
  return lower;
}

std::optional<int> ParseInt(std::string_view text) { return Parse<int>(text); }
std::optional<float> ParseFloat(std::string_view text) { return Parse<float>(text); }

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // `count` drops only where a character begins, so the cut never splits one.
    if (BeginsCharacter(text[i]) && count-- == 0) return text.substr(0, i);
  }
  return text;
}

std::size_t CharacterCount(std::string_view text) { return std::ranges::count_if(text, BeginsCharacter); }

std::uint32_t Hash32(std::string_view bytes) { return XXH32(bytes.data(), bytes.size(), 0); }
std::uint64_t Hash64(std::string_view bytes) { return XXH64(bytes.data(), bytes.size(), 0); }

}  // namespace df
