/*
 * Paints the whole map as one square image and writes it as a PNG, with a version file beside it.
 * `DrawTerrain` reads the terrain tiles and puts down land, trees and markings; the grid and the
 * buildings follow, so later layers cover earlier ones. `Sheet` holds the pixels: trees and quads
 * are functions that tell how far a place lies outside them, which `Fill` turns into soft-edged
 * coverage and `Blend` mixes in.
 */
#include "bake/map/map_files.h"
#include "bake/png.h"
#include "bake/step.h"
#include "platform/terrain/terrain_data.h"

namespace df::Mapping {
namespace {

constexpr int kSide = 2048;
constexpr float kPixel = 2 * kHalfMap / kSide;
constexpr float kContourSpacing = 10;

/// Of each channel. Fewer make a smaller download.
constexpr float kShades = 40;
constexpr std::string_view kStyleFile = "map/image.json";

/// The map as a printed sheet, north up. It covers the whole map exactly.
class Sheet {
 public:
  explicit Sheet(const DataReader& style) : colors(style["colors"].As<std::map<std::string, Color>>()) {}

  // Must come before the other layers, since it overwrites the pixels instead of blending.
  void DrawLand(const Grid& heights) {
    const Color paper = colors.at("land"), lit = colors.at("lit"), shade = colors.at("shade"),
                contour = colors.at("contour");
    const Color shallows = colors.at("shallows"), sea = colors.at("sea"), shore = colors.at("shore");
    for (int i = 0; i < kSide * kSide; ++i) {
      const Vec2 place = PlaceOf({i % kSide, i / kSide}), slope = heights.Gradient(place);
      // A slope of (0.1, -0.1) gives light 0.18: ground that climbs towards the lower right of the
      // sheet, and so faces the upper left, is lit.
      const float height = heights.Sample(place), light = glm::dot(slope, Vec2(0.9f, -0.9f));
      const auto onLine = [&](float off) {
        // `off` is a difference in height. Measuring it against the slope makes a line fade out
        // over 0.8 pixels on steep and gentle ground alike; the lower limit avoids a division by
        // zero where the ground is level.
        return Clamp01(1 - std::abs(off) / std::max(0.03f, Length(slope) * kPixel * 0.8f));
      };
      Color color = light > 0 ? Lerp(paper, lit, light * 2) : Lerp(paper, shade, -light);
      // Contours lie at 0.5, 10.5, 20.5 and so on: a height of 20.7 is 0.2 away from its line.
      color = Lerp(color, contour, 0.4f * onLine(std::remainder(height - 0.5f, kContourSpacing)));
      // Water replaces land and contours below the same height at which the shore line is centred,
      // so the shore, drawn last, covers the seam.
      if (height < kSeaLevel + 0.5f) color = Lerp(shallows, sea, Ease(kSeaLevel, kSeaLevel - 22, height));
      pixels[i] = Lerp(color, shore, onLine(height - kSeaLevel - 0.5f));
    }
  }

  void DrawTree(Vec2 place) {
    Fill(place, 6, colors.at("forest"), [place](Vec2 at) { return Distance(at, place) - 4.2f; });
  }

  // The corners must run so that `RightOf` a side points inward. A place's distance is then the
  // largest of its distances beyond the sides, negative inside; `grown` widens the shape all
  // round.
  void DrawQuad(const std::array<Vec2, 4>& corners, const std::string& color, float grown) {
    const Vec2 middle = (corners[0] + corners[2]) / 2.f;
    Fill(middle, Distance(corners[0], corners[2]) + grown + kPixel, colors.at(color), [&](Vec2 at) {
      float outside = -kHalfMap;
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 inward = RightOf(Normalized(corners[(i + 1) % corners.size()] - corners[i]));
        if (inward != Vec2()) outside = std::max(outside, glm::dot(corners[i] - at, inward));
      }
      // The circle bounds a quad whose sides have collapsed, which the remaining sides alone might
      // not enclose, and it matches the reach given to `Fill`.
      return std::max(outside, Distance(at, middle) - Distance(corners[0], corners[2])) - grown;
    });
  }

  void DrawGrid() {
    for (int line = kSide / kTiles; line < kSide; line += kSide / kTiles) {
      for (int i = 0; i < kSide; ++i) {
        Blend({line, i}, colors.at("grid"), 1);
        Blend({i, line}, colors.at("grid"), 1);
      }
    }
  }

  std::string Png() const {
    std::vector<ColorBytes> bytes;
    for (const Color& color : pixels) {
      // A channel of 0.51 becomes 20 / 40 = 0.5.
      const Vec3 rounded = glm::round(color.Rgb() * kShades) / kShades;
      bytes.push_back(ColorBytes::From({rounded.r, rounded.g, rounded.b}));
    }
    return EncodePng(kSide, kSide, bytes);
  }

 private:
  static Vec2 PlaceOf(IVec2 pixel) { return (Vec2(pixel) + 0.5f) * Vec2(kPixel, -kPixel) + Vec2(-kHalfMap, kHalfMap); }
  static IVec2 PixelOf(Vec2 place) { return Vec2(place.x + kHalfMap, kHalfMap - place.y) / kPixel; }

  void Blend(IVec2 pixel, Color color, float amount) {
    // Shapes near the border reach past the sheet, and those pixels are dropped here.
    if (pixel != glm::clamp(pixel, 0, kSide - 1)) return;
    Color& under = pixels[pixel.y * kSide + pixel.x];
    under = Lerp(under, color, amount * color.a);
  }

  /// `outside` gives a place's distance from the shape.
  template <class Outside>
  void Fill(Vec2 middle, float reach, Color color, Outside outside) {
    // Rows run down while places run up, so the first pixel takes the greater y.
    const IVec2 first = PixelOf(middle + Vec2(-reach, reach)), last = PixelOf(middle + Vec2(reach, -reach));
    for (int y = first.y; y <= last.y; ++y) {
      // A pixel is fully covered from half a pixel inside the edge, half covered on the edge, and
      // bare from half a pixel outside.
      for (int x = first.x; x <= last.x; ++x) Blend({x, y}, color, Clamp01(0.5f - outside(PlaceOf({x, y})) / kPixel));
    }
  }

  std::map<std::string, Color> colors;
  std::vector<Color> pixels = std::vector<Color>(kSide * kSide);
};

void DrawTerrain(JobFiles& files, Sheet& sheet) {
  using Surface = TerrainData::Marking::Surface;
  Grid heights;
  std::vector<Vec2> trees;
  std::vector<TerrainData::Marking> markings;
  // Drawing waits until the tiles are read, because slopes at a tile's border need the neighbour's
  // heights and the layers of markings run across tiles.
  for (int index = 0; index < kTiles * kTiles; ++index) {
    const IVec2 tile = TileAt(index);
    const Vec2 origin = Flat(CornerOfTile(tile));
    const TerrainData data = TerrainData::Decode(files.Read(TerrainFile(tile)), TerrainFile(tile));
    for (int i = 0; i < std::ssize(data.field.heights); ++i) {
      // Neighbouring tiles share a row of heights: with 4 cells to a tile, value 4 of one and
      // value 0 of the next land in the same place.
      heights[tile * kTileCells + IVec2(i % (kTileCells + 1), i / (kTileCells + 1))] = data.field.heights[i] + kFloor;
    }
    for (const TreeInstance& tree : data.trees) trees.push_back(origin + Flat(tree.position) * kTileSize);
    for (TerrainData::Marking marking : data.markings) {
      for (Vec2& corner : marking.corners) corner += origin;
      markings.push_back(marking);
    }
  }
  sheet.DrawLand(heights);
  for (const Vec2& tree : trees) sheet.DrawTree(tree);
  // Later passes cover earlier ones. Asphalt is drawn twice, and the wider ink leaves a rim of 1.4
  // around the road; finishing the ink before the road starts keeps rims from crossing junctions.
  const std::tuple<Surface, const char*, float> passes[]{{Surface::none, "field", 0.3f},
                                                         {Surface::Dirt, "track", 0.8f},
                                                         {Surface::Asphalt, "ink", 2.6f},
                                                         {Surface::Asphalt, "road", 1.2f}};
  for (const auto& [surface, color, grown] : passes) {
    for (const TerrainData::Marking& marking : markings) {
      if (marking.surface == surface) sheet.DrawQuad(marking.corners, color, grown);
    }
  }
}

void DrawPlaces(const DataReader& places, Sheet& sheet) {
  for (const Area& building : places["buildings"].As<std::vector<Area>>())
    sheet.DrawQuad(building.Corners(), "building", 0.3f);
}

void BakeImage(JobFiles& files) {
  const Json styleJson = files.ReadJson(kStyleFile), places = files.ReadJson(kPlacesFile);
  const DataReader style(styleJson, kStyleFile);
  Sheet sheet(style);
  DrawTerrain(files, sheet);
  sheet.DrawGrid();
  DrawPlaces(DataReader(places, kPlacesFile), sheet);
  // The version written below is made from these bytes. Seven hexadecimal digits reach at most
  // 268435455, which fits an int.
  const std::string png = sheet.Png();
  files.Write("content/map_2048.png", png);

  // A new picture has a new version, so clients fetch it again.
  files.Write("content/map_2048.ini", fmt::format("version: {}\n", std::stoi(DigestOf(png).substr(0, 7), nullptr, 16)));
}

std::vector<BakeJob> ListImage(const BakeFolders& folders) {
  if (!folders.Exists(kStyleFile)) return {};
  return {{"content/map_2048.png", BakeImage}};
}

// A dedicated server offers it to its players.
const BakeStepRegistration kStep({.name = "map image",
                                  .stage = BakeStage::pictures,
                                  .forServer = true,
                                  .code = {"tools/bake/served/map_image_step.cpp"},
                                  .list = ListImage});

}  // namespace
}  // namespace df::Mapping
