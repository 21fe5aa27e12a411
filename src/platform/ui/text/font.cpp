/*
 * Reads fonts with two libraries: HarfBuzz turns text into glyphs and their places, and FreeType
 * draws single glyphs as coverage bitmaps. `Shape` yields glyph ids that `Draw` accepts, as both
 * work on the same file. `Open` keeps the fonts in a map for each peer, and `FindIcon` looks names
 * up in a table read from the theme's icon style sheet.
 */
#include "platform/ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/core/peer.h"
#include "platform/ui/theme.h"

namespace df {
namespace {

/// Reads the pairs of lines ".mdi-name:before {" and `content: "\F003";`.
struct IconNames {
  IconNames() {
    std::ifstream sheet(Theme::Get().iconNames);
    if (!sheet) Log::Error("{}: cannot be read", Theme::Get().iconNames);
    constexpr std::string_view kPrefix = ".mdi-";
    std::string name;
    for (std::string line; std::getline(sheet, line);) {
      // Kept until the line with its code comes: `.mdi-heart:before {` gives "heart".
      if (line.starts_with(kPrefix)) name = line.substr(kPrefix.size(), line.find(':') - kPrefix.size());
      const std::size_t code = line.find("\"\\");
      // Skips the quote and the backslash; `strtoul` stops at the closing quote, so `"\F003"`
      // gives 0xF003.
      if (code != line.npos) characters[name] = static_cast<char32_t>(std::strtoul(&line[code + 2], nullptr, 16));
    }
  }

  std::unordered_map<std::string, char32_t> characters;
};

PeerLocal<std::map<std::string, Font>> fonts;
PeerLocal<IconNames> icons;

}  // namespace

struct Font::Faces {
  FT_Library library = nullptr;
  FT_Face outlines = nullptr;
  hb_font_t* shaper = nullptr;
  float unitsPerEm = 1;
};

// Builds a font only for a new name. The map keeps its address as others are added, which matters
// because `GlyphAtlas` uses that address as a key.
const Font& Font::Open(const std::string& file) { return fonts->try_emplace(file, file).first->second; }

Font::Font(const std::string& file) : faces(std::make_unique<Faces>()) {
  hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  faces->shaper = hb_font_create(face);
  faces->unitsPerEm = static_cast<float>(hb_face_get_upem(face));
  // The shaper holds its own reference to the face, and the face to the blob, so these only give
  // up the constructor's.
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  // Both calls return 0 on success. On failure `outlines` stays null, which `Draw` checks.
  if (FT_Init_FreeType(&faces->library) || FT_New_Face(faces->library, file.c_str(), 0, &faces->outlines)) {
    Log::Error("{}: is missing or not a font", file);
  }
}

Font::~Font() {
  hb_font_destroy(faces->shaper);
  FT_Done_FreeType(faces->library);
}

std::uint32_t Font::GlyphOf(char32_t character) const {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(faces->shaper, character, &glyph) ? glyph : 0;
}

std::vector<Font::Glyph> Font::Shape(std::u32string_view text) const {
  const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), &hb_buffer_destroy);
  hb_buffer_set_content_type(buffer.get(), HB_BUFFER_CONTENT_TYPE_UNICODE);
  // The index goes in as the cluster, from which `Glyph::character` is later read.
  for (unsigned i = 0; i < text.size(); ++i) hb_buffer_add(buffer.get(), text[i], i);
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
  // Fills in only what is unset, so it guesses script and language and keeps the direction left to
  // right.
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(faces->shaper, buffer.get(), nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
  std::vector<Glyph> glyphs;
  for (unsigned i = 0; i < count; ++i) {
    // The shaper's default scale is the font's units per em: an advance of 1024 units out of 2048
    // makes 0.5 em.
    glyphs.push_back({infos[i].codepoint, infos[i].cluster, static_cast<float>(places[i].x_advance) / faces->unitsPerEm,
                      Vec2(places[i].x_offset, places[i].y_offset) / faces->unitsPerEm});
  }
  return glyphs;
}

Font::Bitmap Font::Draw(std::uint32_t glyph, int pixelsPerEm) const {
  FT_Face face = faces->outlines;
  if (!face || FT_Set_Pixel_Sizes(face, 0, pixelsPerEm) ||
      FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
    return {};
  }
  const FT_Bitmap& drawn = face->glyph->bitmap;
  Bitmap bitmap{IVec2(drawn.width, drawn.rows), IVec2(face->glyph->bitmap_left, face->glyph->bitmap_top)};
  for (std::ptrdiff_t row = 0; row < bitmap.size.y; ++row) {
    // Copied row by row, as `pitch`, the step between rows, can differ from the width.
    std::copy_n(drawn.buffer + row * drawn.pitch, drawn.width, std::back_inserter(bitmap.coverage));
  }
  return bitmap;
}

char32_t FindIcon(const std::string& name) {
  const auto found = icons->characters.find(name);
  return found == icons->characters.end() ? 0 : found->second;
}

}  // namespace df
