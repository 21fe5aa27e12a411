/*
 * Shapes text once into a flat list of glyphs measured in ems, and breaks that list into lines on
 * request. The constructor shapes each stretch of characters that share a font as a unit, and
 * notes on every glyph its style and its part in line breaking. Break only sums advances, so a new
 * size or width needs no new shaping.
 */
#include "platform/ui/text/shaped_text.h"

#include "platform/ui/theme.h"

namespace df {
namespace {

// Blanks and control characters take the first font without a lookup, and so does a character that
// no font has. The list must not be empty: at(0) throws then.
const Font& FontFor(const Theme& theme, char32_t character, bool bold) {
  const std::vector<std::string>& files = bold ? theme.boldFonts : theme.fonts;
  for (const std::string& file : files) {
    const Font& font = Font::Open(file);
    if (character <= ' ' || font.GlyphOf(character)) return font;
  }
  return Font::Open(files.at(0));
}

}  // namespace

ShapedText::ShapedText(const Markup& markup) {
  const Theme& theme = Theme::Get();
  const std::u32string_view text = markup.characters;
  const std::vector<bool> starts = FindLineStarts(text);
  const auto fontAt = [&](std::size_t i) { return &FontFor(theme, text[i], markup.styles[i].bold); };
  for (std::size_t begin = 0, end = 0; begin < text.size(); begin = end) {
    const Font* font = fontAt(begin);
    while (end < text.size() && fontAt(end) == font) ++end;
    for (Font::Glyph shaped : font->Shape(text.substr(begin, end - begin))) {
      // Shape counts characters from the start of the stretch, so `begin` is added to index the
      // whole text.
      const std::size_t at = shaped.character += begin;
      // Several glyphs can come from one character; only the first may start a line, or the
      // character could be torn apart.
      const bool first = glyphs.empty() || glyphs.back().character != at;
      shaped.advance *= text[at] < ' ' ? 0 : markup.styles[at].scale;
      shaped.offset *= markup.styles[at].scale;
      glyphs.push_back({shaped, font, markup.styles[at], first && starts[at], text[at] <= ' ', text[at] == '\n'});
    }
  }
}

// Gives at least one line, even for no glyphs. A final newline adds an empty line: "a\n" makes
// two.
ShapedText::Block ShapedText::Break(float size, float width) const {
  // Lets text fit a width that was measured from it, despite rounding in the sums.
  constexpr float kSlack = 0.01f;
  Block block{.size = size};
  for (std::size_t begin = 0;; begin = block.lines.back().end) {
    Line line{begin, LineEnd(begin, (width + kSlack) / size, block.splitsWord)};
    float pen = 0;
    for (std::size_t i = begin; i < line.end; ++i) {
      pen += glyphs[i].advance * size;
      // Blanks count only once something visible follows, so trailing ones don't widen the line.
      if (!glyphs[i].blank) line.width = pen;
      line.em = std::max(line.em, glyphs[i].style.scale * size);
    }
    if (line.em == 0) line.em = size;
    block.extent = {std::max(block.extent.x, line.width), block.extent.y + line.em * kLineHeight};
    block.lines.push_back(line);
    if (line.end == glyphs.size() && (line.end == begin || !glyphs.back().endsLine)) return block;
  }
}

// Returns the glyph after the line's last. With advances of 0.5 and room for 1.6 ems, "ab cd"
// overflows at "c" and breaks there, at a word; "abcdef" has no such place, so it breaks before
// "d" and sets splitsWord. Blanks may hang over the edge, and the first character is taken however
// wide it is, without which Break would never advance.
std::size_t ShapedText::LineEnd(std::size_t begin, float ems, bool& splitsWord) const {
  std::size_t word = begin, letter = begin;
  float pen = 0;
  for (std::size_t i = begin; i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    if (glyph.endsLine) return i + 1;
    if (glyph.mayStartLine) word = i;
    if (i > begin && glyph.character != glyphs[i - 1].character) letter = i;
    pen += glyph.advance;
    if (pen <= ems || glyph.blank || letter == begin) continue;
    splitsWord |= word == begin;
    return word == begin ? letter : word;
  }
  return glyphs.size();
}

}  // namespace df
