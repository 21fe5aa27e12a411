/*
 * Turns text into filled rectangles on a band of its own, then pastes that over the picture's
 * lowest 14 rows.
 */
#include "rig/look/caption.h"

#include <stb/stb_easy_font.h>

namespace df {

void WriteCaption(Image& picture, std::string text) {
  constexpr int kBandHeight = 14;
  constexpr int kInset = 3;
  constexpr std::size_t kStrokesPerLetter = 16;
  // Matches the 16-byte vertex that stb_easy_font writes, so fields must keep their order and
  // size.
  struct Corner {
    float x, y, z;
    ColorBytes color;
  };

  std::erase_if(text, [](char letter) { return letter < ' ' || letter > '~'; });
  std::vector<std::array<Corner, 4>> strokes(text.size() * kStrokesPerLetter);
  // The call returns how many quads it wrote, which trims the unused tail.
  strokes.resize(stb_easy_font_print(kInset, kInset, text.data(), nullptr, strokes.data(),
                                     static_cast<int>(std::span(strokes).size_bytes())));
  Image band(picture.width, kBandHeight, {24, 28, 34, 255});
  for (const auto& stroke : strokes) {
    const IVec2 from(stroke[0].x, stroke[0].y), to(stroke[2].x, stroke[2].y);
    band.Paste(Image(to.x - from.x, to.y - from.y, ColorBytes()), from.x, from.y);
  }
  picture.Paste(band, 0, picture.height - kBandHeight);
}

}  // namespace df
