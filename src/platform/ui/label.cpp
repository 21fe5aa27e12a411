/*
 * Turns tagged text into glyphs, breaks them into lines that fit the rectangle, and paints them or
 * finds carets among them. The work is done on demand in two cached steps: Shaped parses and
 * shapes the text, and Fitted breaks it at a size that suits the room. Reshape drops both caches,
 * so whatever alters the text or its size must end there. Painting and both caret searches go
 * through Walk, which keeps them agreed on where each glyph stands.
 */
#include "platform/ui/label.h"

#include <utf8proc.h>

#include "platform/core/strings.h"
#include "platform/localization/localization.h"
#include "platform/ui/layout.h"
#include "platform/ui/painter.h"

namespace df {

REGISTER_COMPONENT(Label);

namespace {

constexpr float kShrinkStep = 0.94f;

/// A shadow lies all round the letters, so that they can be read on snow.
constexpr Color kShadow{0, 0, 0, 0.8f};
const std::array<Vec2, 4> kShadowOffsets{{{-1, 1}, {1, 1}, {-1, -1.5f}, {1, -1.5f}}};

// The pen stands on the baseline; this lifts it to the middle of the line's height.
Vec2 CaretOf(Vec2 pen, const ShapedText::Line& line) {
  return pen + Vec2(0, line.em * (ShapedText::kBaseline - ShapedText::kLineHeight / 2));
}

}  // namespace

void Label::Describe(Type<Label>& type) {
  type.Base<Graphic>();
  type.Field("text", &Label::text);
  type.Field("key", &Label::key);
  type.Field("size", &Label::size);
  type.Field("align", &Label::align);
  type.Field("wrap", &Label::wrap);
  type.Field("tags", &Label::tags);
  type.Field("bold", &Label::bold);
  type.Field("shadow", &Label::shadow);
  type.Field("shrink", &Label::shrink);
}

// "a<b" becomes "a<lt>b", so that a typed bracket cannot begin a tag.
std::string Label::Literal(std::string_view words) { return ReplaceAll(ReplaceAll(words, "<", "<lt>"), "\n", " "); }

std::string Label::Text() const { return key.empty() ? text : Localization::Get(key); }

std::string Label::PlainText() const {
  std::string plain;
  for (const char32_t character : Markup::Parse(Text(), tags, size, bold).characters) {
    std::array<std::uint8_t, 4> bytes{};
    // The encoder returns how many of the four bytes it wrote, and only those are appended.
    plain.append(bytes.begin(), bytes.begin() + utf8proc_encode_char(static_cast<int>(character), bytes.data()));
  }
  return plain;
}

void Label::SetText(std::string newText) {
  if (key.empty() && text == newText) return;
  // Text and key exclude each other: Text() prefers a key, so one left here would hide the new
  // words.
  key.clear();
  text = std::move(newText);
  Reshape();
}

void Label::SetKey(std::string newKey) {
  if (text.empty() && key == newKey) return;
  text.clear();
  key = std::move(newKey);
  Reshape();
}

void Label::SetFontSize(float value) {
  if (std::exchange(size, value) != value) Reshape();
}

Vec2 Label::PreferredSize(float width) const { return Shaped().Break(size, wrap ? width : INFINITY).extent; }

bool Label::Overflows() const { return Exceeds(Fitted()); }

template <class Visit>
void Label::Walk(Visit&& visit) const {
  const ShapedText::Block& fitted = Fitted();
  const Area area = GetRect().LocalArea();
  const Vec2 lean = ShareOf(align);
  // Lines run down from here: a block 40 high, centred in an area whose middle is at 0, starts at
  // 20.
  float top = area.At(lean).y + fitted.extent.y * (1 - lean.y);
  for (const ShapedText::Line& line : fitted.lines) {
    Vec2 pen(area.At(lean).x - line.width * lean.x, top - line.em * ShapedText::kBaseline);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const ShapedText::Glyph& glyph = shaped->Glyphs()[i];
      visit(&glyph, pen, line);
      pen.x += glyph.advance * fitted.size;
    }
    // The visit without a glyph comes once, after the last line, and gives the caret a place
    // behind the final letter.
    if (&line == &fitted.lines.back()) visit(nullptr, pen, line);
    top -= line.em * ShapedText::kLineHeight;
  }
}

Vec2 Label::CaretAt(std::size_t byte) const {
  std::optional<Vec2> caret;
  Walk([&](const ShapedText::Glyph* glyph, Vec2 pen, const ShapedText::Line& line) {
    // A byte that begins no glyph leads to the next glyph, and one past them all to the end.
    if (!caret && (!glyph || glyph->style.byte >= byte)) caret = CaretOf(pen, line);
  });
  return caret.value_or(Vec2());
}

std::size_t Label::ByteNear(Vec2 localPoint) const {
  // Height weighs a hundredfold, so the nearest line wins: a gap 30 aside on the same line costs
  // 30, one 25 straight above costs 2500.
  const Vec2 linesFirst(1, 100);
  std::pair<float, std::size_t> nearest{INFINITY, 0};
  Walk([&](const ShapedText::Glyph* glyph, Vec2 pen, const ShapedText::Line& line) {
    const float distance = Dot(Vec3(glm::abs(CaretOf(pen, line) - localPoint), 0), Vec3(linesFirst, 0));
    nearest = std::min(nearest, {distance, glyph ? glyph->style.byte : text.size()});
  });
  return nearest.second;
}

void Label::Paint(Painter& painter) const {
  if (Alpha() <= 0 || !painter.Sees(GetRect().LocalArea())) return;
  const auto paint = [&](Vec2 shift, std::optional<Color> only) {
    Walk([&](const ShapedText::Glyph* glyph, Vec2 pen, const ShapedText::Line&) {
      if (!glyph || glyph->blank) return;
      // The label's own colour goes in opaque, because Alpha() is multiplied in below for every
      // colour.
      const Color color = only.value_or(glyph->style.color.value_or(GetColor().WithAlpha(1)));
      painter.Glyph(*glyph->font, glyph->id, pen + glyph->offset * block->size + shift,
                    block->size * glyph->style.scale, color.WithAlpha(color.a * Alpha()));
    });
  };
  // All shadows are painted before any letter, or a letter's shadow would darken its neighbour.
  if (shadow) std::ranges::for_each(kShadowOffsets, [&](Vec2 shift) { paint(shift, kShadow); });
  paint({}, std::nullopt);
}

void Label::OnEnable() {
  Widget::OnEnable();
  Localization::LanguageChanged().Add(this, &Label::Reshape);
  // Changes of language are not heard while disabled, so a keyed text is shaped anew.
  if (!key.empty()) Reshape();
}

void Label::OnDisable() {
  Widget::OnDisable();
  Localization::LanguageChanged().Remove(this);
}

void Label::Reshape() {
  shaped.reset();
  block.reset();
  Repaint();
  // Only a rectangle that takes its size from its content can need a new layout.
  if (Running() && GetRect().fit != Rect::Fit::none) Layout::Invalidate(GetObject());
}

const ShapedText& Label::Shaped() const {
  if (!shaped) shaped.emplace(Markup::Parse(Text(), tags, size, bold));
  return *shaped;
}

const ShapedText::Block& Label::Fitted() const {
  const Vec2 room = GetRect().Size();
  if (block && room == blockRoom) return *block;
  // Exceeds compares with `blockRoom`, so it must be set before the loop.
  blockRoom = room;
  // With `shrink` at 0.65 the shares tried are 1, 0.94, 0.884 and so on down to 0.690 and then
  // exactly 0.65, whose block is returned even if it does not fit. The floor of 0.1 below ends the
  // loop when `shrink` is zero.
  for (float share = 1;; share = std::max(share * kShrinkStep, shrink)) {
    block = Shaped().Break(size * share, wrap ? room.x : INFINITY);
    // A split word is worth shrinking for only where the rectangle does not size itself to the
    // text.
    const bool mendable = block->splitsWord && GetRect().fit == Rect::Fit::none;
    if (share <= std::max(shrink, 0.1f) || !(mendable || Exceeds(*block))) return *block;
  }
}

bool Label::Exceeds(const ShapedText::Block& candidate) const {
  // The spacing of one line may hang over the height, and half a unit over the width.
  const float leading = candidate.size * (ShapedText::kLineHeight - 1);
  return candidate.extent.x > blockRoom.x + 0.5f || candidate.extent.y > blockRoom.y + leading;
}

}  // namespace df
