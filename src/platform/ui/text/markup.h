#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"

namespace df {

/// What tags have made of one character.
struct CharacterStyle {
  std::size_t byte = 0;  ///< where it stands in the text
  std::optional<Color> color;
  float scale = 1;  ///< of the label's size
  bool bold = false;
};

/// Text without its tags: <color=#rrggbb> or a theme colour, <size=30> or <size=150%>, <b>, their closing forms, and
/// <lt> for a "<". Anything else in angle brackets stays as it is.
struct Markup {
  static Markup Parse(std::string_view text, bool tags, float size, bool bold);

  std::u32string characters;
  std::vector<CharacterStyle> styles;
};

/// For each character, whether a line may begin with it.
std::vector<bool> FindLineStarts(std::u32string_view text);

}  // namespace df
