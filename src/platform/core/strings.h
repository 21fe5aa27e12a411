#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace df {

/// Every piece between separators, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string_view Trim(std::string_view text);
std::string ToLowerAscii(std::string_view text);

/// The whole text as a number, whatever the locale; blanks around it and a leading "+" are allowed.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

/// The first `count` characters of UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count);
std::size_t CharacterCount(std::string_view text);

/// Hashes that are the same on every machine and in every run.
std::uint32_t Hash32(std::string_view bytes);
std::uint64_t Hash64(std::string_view bytes);

}  // namespace df
