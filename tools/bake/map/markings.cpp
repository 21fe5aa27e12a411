/*
 * Turns roads, paved plots and ploughed fields into flat four-cornered pieces of colour, sorted by
 * layer. Lines are drawn band by band, with one piece between each two neighbouring points, while
 * plots become whole rectangles. Edges wander by noise seeded from the plan, so a plan gives the
 * same markings each time. Furrows consult the landscape's room, so roads and buildings must be in
 * place before.
 */
#include "bake/map/landscape.h"

namespace df::Mapping {
namespace {

using Marking = TerrainData::Marking;

constexpr float kStripWidth = 22;
constexpr float kFurrowSpacing = 2;
constexpr float kFurrowStride = 8;

Marking MarkingOf(const Band& band, const std::array<Vec2, 4>& corners) {
  // The layer is narrowed to a byte, so it must lie in 0 to 255; 256 would wrap to 0 and sort to
  // the bottom.
  return {corners, ColorBytes::From(band.color), static_cast<std::uint8_t>(band.layer), band.fine, band.surface};
}

/// A band's left and right edge at a point of its line; they meet where it breaks off.
std::pair<Vec2, Vec2> EdgesAt(const std::vector<Vec2>& line, std::size_t i, const Band& band, int seed) {
  // The direction runs from the previous point to the next, or along the single neighbouring
  // stretch at an end. This needs at least two points, which DrawBand's loop ensures.
  const Vec2 right = RightOf(Normalized(line[std::min(i + 1, line.size() - 1)] - line[i == 0 ? 0 : i - 1]));
  const Vec2 middle = line[i] + right * band.offset;
  // With noise at 0, a band broken by 0.5 vanishes here, and one broken by 0.25 or less keeps its
  // full width.
  const float there = band.broken > 0 ? Ease(0, 0.25f, Noise(middle, 19, seed, 2) + 0.5f - band.broken) : 1;
  const auto edge = [&](float side) {
    const Vec2 plain = middle + right * (side * band.width / 2);
    // The lower limit keeps a rough edge from crossing the middle. Each side samples noise at its
    // own place, so the two wander independently.
    return middle +
           right * (side * there * std::max(0.02f, band.width / 2 + band.rough * Noise(plain, 7, seed + 1, 2)));
  };
  return {edge(-1), edge(1)};
}

// Neighbouring pieces compute the same edges at the point they share, so they join without a gap.
void DrawBand(const std::vector<Vec2>& line, const Band& band, int seed, std::vector<Marking>& markings) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    // Draws pieces 3, 6, 9 and so on, leaving gaps twice as long as the dashes.
    if (band.dashed && i % 3 != 0) continue;
    const auto [left, right] = EdgesAt(line, i - 1, band, seed);
    const auto [nextLeft, nextRight] = EdgesAt(line, i, band, seed);
    if (left != right || nextLeft != nextRight) markings.push_back(MarkingOf(band, {left, nextLeft, nextRight, right}));
  }
}

/// The bands that run down a road's middle cover the whole plot, with the same margins.
void Pave(const Area& area, const RoadKind& kind, std::vector<Marking>& markings) {
  for (const Band& band : kind.bands) {
    if (band.offset != 0 || band.fine) continue;
    // On a road 6 wide, a band 5 wide leaves 0.5 on either side, so a plot of 20 by 10 is covered
    // by 19 by 9.
    markings.push_back(MarkingOf(band, Area{area.at, area.size + (band.width - kind.width), area.turn}.Corners()));
  }
}

/// Rows that show through the snow, in strips of ploughland, stubble and fallow.
void Plough(const Landscape& land, const Area& field, std::vector<Marking>& markings) {
  for (float across = kFurrowSpacing; across < field.size.x; across += kFurrowSpacing) {
    // The field's length shifts which kind of strip comes first. At 50 across a field 80 long,
    // 2.27 + 80 gives 82, and 82 % 3 is 1, stubble.
    const int strip = static_cast<int>(across / kStripWidth + field.size.y) % 3;
    // Leaves out the first row of each further strip, such as those at 22 and 44, so a bare line
    // parts the strips.
    if (std::fmod(across, kStripWidth) < kFurrowSpacing) continue;
    const Band furrow{.width = strip == 0 ? 0.6f : 0.4f,
                      .rough = 0.22f,
                      .broken = 0.25f + 0.1f * static_cast<float>(strip),
                      .color = strip == 1 ? land.plan.colors.stubble : land.plan.colors.soil,
                      .fine = true};
    const float x = across - field.size.x / 2;
    std::vector<Marking> row;
    DrawBand(CurveThrough({field.ToMap({x, -field.size.y / 2}), field.ToMap({x, field.size.y / 2})}, kFurrowStride),
             furrow, land.plan.seed, row);
    std::ranges::copy_if(row, std::back_inserter(markings), [&land](const Marking& piece) {
      // Corners 0 and 1 are the piece's two left ends; both must be over 3 metres from a road or
      // building.
      return std::min(land.room.Sample(piece.corners[0]), land.room.Sample(piece.corners[1])) > 3;
    });
  }
}

}  // namespace

std::vector<Marking> DrawMarkings(const Landscape& land) {
  std::vector<Marking> markings;
  for (const Route& route : land.routes) {
    int seed = land.plan.seed;
    // EdgesAt uses the seed and the one after it, hence steps of 2: with a plan seed of 7, the
    // bands get 9 and 10, then 11 and 12.
    for (const Band& band : route.kind->bands) DrawBand(route.points, band, seed += 2, markings);
  }
  for (const Site& site : land.plan.sites) {
    for (const Plot& plot : site.plots) {
      if (!plot.paving.empty()) Pave(site.ToMap(plot), land.plan.KindOf(plot.paving), markings);
    }
  }
  for (const Area& field : land.plan.fields) Plough(land, field, markings);
  // Must be stable: within a layer, roads stay before plots, and plots before furrows.
  std::ranges::stable_sort(markings, {}, &Marking::layer);
  return markings;
}

}  // namespace df::Mapping
