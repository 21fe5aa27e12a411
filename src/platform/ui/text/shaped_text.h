#pragma once

#include "platform/ui/text/font.h"
#include "platform/ui/text/markup.h"

namespace df {

/// Text turned into glyphs of the theme's fonts, ready to be broken into lines at any size.
class ShapedText {
 public:
  static constexpr float kLineHeight = 1.25f;  // ems
  static constexpr float kBaseline = 0.97f;    // ems below the line's top

  struct Glyph : Font::Glyph {
    const Font* font = nullptr;
    CharacterStyle style;
    bool mayStartLine = false;
    bool blank = false;
    bool endsLine = false;
  };

  struct Line {
    std::size_t begin = 0, end = 0;  ///< glyphs
    float width = 0;
    float em = 0;  ///< the largest in it
  };

  struct Block {
    std::vector<Line> lines;
    Vec2 extent;
    float size = 0;
    bool splitsWord = false;
  };

  explicit ShapedText(const Markup& markup);

  const std::vector<Glyph>& Glyphs() const { return glyphs; }
  Block Break(float size, float width) const;

 private:
  std::size_t LineEnd(std::size_t begin, float ems, bool& splitsWord) const;

  std::vector<Glyph> glyphs;
};

}  // namespace df
