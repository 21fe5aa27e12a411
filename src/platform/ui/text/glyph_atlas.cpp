/*
 * Packs glyph bitmaps from left to right in rows on one square texture, drawing each on first use
 * and remembering its place. `Begin` starts the texture with a white square and must run before
 * `Find`; `Reserve` also calls it when the rows are full, which forgets the earlier entries.
 */
#include "platform/ui/text/glyph_atlas.h"

namespace df {
namespace {

constexpr int kSide = 2048;
// Room for the clear pixel of both neighbours: a glyph 10 wide at 8 spans 7 to 19 with its border,
// and the next, placed at 20, has its border from 19.
constexpr int kGap = 2;
constexpr int kWhiteSide = 4;

}  // namespace

GlyphAtlas::Entry GlyphAtlas::Find(const Font& font, std::uint32_t glyph, int pixelsPerEm) {
  const std::tuple key(&font, glyph, pixelsPerEm);
  if (const auto found = entries.find(key); found != entries.end()) return found->second;
  const Font::Bitmap bitmap = font.Draw(glyph, pixelsPerEm);
  if (bitmap.coverage.empty()) return entries[key];
  // Comes before `texture` is used, as it may replace the texture.
  const IVec2 at = Reserve(bitmap.size);
  texture->Write(at, bitmap.size, bitmap.coverage);
  // With a clear pixel all round, so that the edges stay soft when it is moved or scaled.
  return entries[key] = {bitmap.size + 2, bitmap.corner + IVec2(-1, 1), Vec2(at - 1) / Vec2(kSide),
                         Vec2(at + bitmap.size + 1) / Vec2(kSide)};
}

// The square spans 2 to 6 on both axes, so its middle is at 4, away from the clear pixels around
// it.
Vec2 GlyphAtlas::WhiteUv() { return Vec2(kGap + kWhiteSide / 2.f) / Vec2(kSide); }

void GlyphAtlas::Begin() {
  texture = Texture::Coverage(IVec2(kSide));
  entries.clear();
  cursor = IVec2(kGap);
  rowHeight = 0;
  const std::vector<std::uint8_t> white(kWhiteSide * kWhiteSide, 255);
  texture->Write(Reserve(IVec2(kWhiteSide)), IVec2(kWhiteSide), white);
}

IVec2 GlyphAtlas::Reserve(IVec2 size) {
  // `exchange` yields the height of the finished row and resets it for the next.
  if (cursor.x + size.x + kGap > kSide) cursor = {kGap, cursor.y + std::exchange(rowHeight, 0) + kGap};
  if (cursor.y + size.y + kGap > kSide) Begin();
  rowHeight = std::max(rowHeight, size.y);
  return std::exchange(cursor, cursor + IVec2(size.x + kGap, 0));
}

}  // namespace df
