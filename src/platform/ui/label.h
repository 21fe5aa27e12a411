#pragma once

#include "platform/ui/text/shaped_text.h"
#include "platform/ui/widget.h"

namespace df {

/// Text in a rectangle: either given, or bound to a text key and following the language. It wraps, and shrinks if it
/// would not fit. See `Markup` for its tags.
class Label final : public Graphic {
 public:
  static void Describe(Type<Label>& type);

  /// A player's words, made safe to put into tagged text: they show as typed, on one line.
  static std::string Literal(std::string_view words);

  /// With its tags, and without.
  std::string Text() const;
  std::string PlainText() const;

  void SetText(std::string newText);
  void SetKey(std::string newKey);

  float FontSize() const { return size; }
  void SetFontSize(float value);

  /// The room that it takes at full size when it may be that wide.
  Vec2 PreferredSize(float width = INFINITY) const;

  /// Whether it reaches beyond its rectangle even at its smallest.
  bool Overflows() const;

  /// For editing: the middle of the gap before a byte of the text, in local space, and the gap nearest to a point.
  Vec2 CaretAt(std::size_t byte) const;
  std::size_t ByteNear(Vec2 localPoint) const;

  void Paint(Painter& painter) const override;

  // Set these before it shows.
  Align align = Align::center;
  bool wrap = true;
  bool tags = true;
  bool bold = false;
  bool shadow = false;
  float shrink = 0.65f;  ///< the smallest share of its size that it may take

 private:
  void OnEnable() override;
  void OnDisable() override;

  void Reshape();
  const ShapedText& Shaped() const;
  const ShapedText::Block& Fitted() const;
  bool Exceeds(const ShapedText::Block& candidate) const;

  /// Calls `visit(glyph, pen, line)` along the baselines, and with no glyph at the end of the text.
  template <class Visit>
  void Walk(Visit&& visit) const;

  std::string text;
  std::string key;
  float size = 22;

  mutable std::optional<ShapedText> shaped;
  mutable std::optional<ShapedText::Block> block;
  mutable Vec2 blockRoom;
};

}  // namespace df
