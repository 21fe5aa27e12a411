#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace df {

/// One font file. Each peer opens it once; a missing or damaged one logs an error and then has no characters.
class Font {
 public:
  /// Measures are in ems.
  struct Glyph {
    std::uint32_t id = 0;
    std::size_t character = 0;  ///< the first of those it stands for
    float advance = 0;
    Vec2 offset;
  };

  struct Bitmap {
    IVec2 size;
    IVec2 corner;  ///< the upper left one, from the pen, y up
    std::vector<std::uint8_t> coverage;
  };

  static const Font& Open(const std::string& file);

  explicit Font(const std::string& file);
  ~Font();

  /// 0 when it lacks the character.
  std::uint32_t GlyphOf(char32_t character) const;
  std::vector<Glyph> Shape(std::u32string_view text) const;
  Bitmap Draw(std::uint32_t glyph, int pixelsPerEm) const;

 private:
  struct Faces;
  std::unique_ptr<Faces> faces;
};

/// The character of the theme's icon font that has this name; 0 when there is none.
char32_t FindIcon(const std::string& name);

}  // namespace df
