#pragma once

#include <map>

#include "platform/render/texture.h"
#include "platform/ui/text/font.h"

namespace df {

/// One texture with the glyphs drawn so far and a white patch, so that text, icons and shapes share a draw call. When
/// it is full it begins another; what was painted with the old one keeps that alive.
class GlyphAtlas {
 public:
  struct Entry {
    IVec2 size;
    IVec2 corner;  ///< the upper left one, from the pen
    Vec2 uvTopLeft;
    Vec2 uvBottomRight;
  };

  GlyphAtlas() { Begin(); }

  Entry Find(const Font& font, std::uint32_t glyph, int pixelsPerEm);
  const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  static Vec2 WhiteUv();

 private:
  void Begin();
  IVec2 Reserve(IVec2 size);

  std::shared_ptr<Texture> texture;
  std::map<std::tuple<const Font*, std::uint32_t, int>, Entry> entries;
  IVec2 cursor;
  int rowHeight = 0;
};

}  // namespace df
