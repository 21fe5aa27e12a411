/*
 * Turns the finished landscape into the terrain of one tile: heights, holes, paint, markings,
 * trees and small details. Cut gathers them in `data` and moves it out at the end, so a cutter
 * serves for one call. CopyGround has to come first, since it fills `cover`, the snow that
 * GrowDetail samples. Chance is seeded from the plan's seed, the tile and the square, so the order
 * in which tiles are cut does not change what grows by chance.
 */
#include "bake/map/landscape.h"
#include "platform/core/random.h"

namespace df::Mapping {
namespace {

/// At most one tree grows in a square of this size.
constexpr float kTreeSquare = 6.4f;
// Both square sizes divide the tile's 512 evenly, into 80 and 256 a side. ForEachSquare rounds
// that count, so another size could leave a bare strip or reach over the border.
constexpr float kDetailSquare = 2;

/// The bearing along which drifts lie.
constexpr float kWind = 70;

/// Dresses one tile.
class TileCutter {
 public:
  TileCutter(const Landscape& land, IVec2 tile) : land(land), plan(land.plan), tile(tile), origin(CornerOfTile(tile)) {}

  TerrainData Cut(const std::vector<TerrainData::Marking>& markings) {
    CopyGround();
    for (const TerrainData::Marking& marking : markings) Keep(marking);
    ForEachSquare(kTreeSquare, [this](Vec2 place, RandomSource& random) { GrowTree(place, random); });
    ForEachSquare(kDetailSquare, [this](Vec2 place, RandomSource& random) { GrowDetail(place, random); });
    for (const Site& site : plan.sites) {
      for (const PlantedTree& tree : site.trees) {
        const Vec2 place = site.ToMap(tree.at);
        // The seed is the number of trees so far, so the shade, width and turn of a planted tree
        // can change when the growth before it does.
        RandomSource random(data.trees.size());
        // TileOf gives a place just one tile, so a site that lies across a border does not plant a
        // tree twice.
        if (TileOf(place) == tile) data.trees.push_back(Instance(plan.TreeKind(tree.kind), place, tree.size, random));
      }
    }
    return std::move(data);
  }

 private:
  void CopyGround() {
    data.height = kTileHeight;
    data.field = cover = {kTileCells, kCellSize};
    // One corner more than cells: the last row and column are also the first of the next tile, so
    // neighbours meet without a seam.
    for (int z = 0; z <= kTileCells; ++z) {
      for (int x = 0; x <= kTileCells; ++x) {
        const IVec2 corner = tile * kTileCells + IVec2(x, z);
        // Counted from the floor of the tile: the sea level of -10 is stored as 54.
        data.field.heights.push_back(land.heights[corner] - kFloor);
        data.paint.push_back(PaintAt(Grid::PlaceOf(corner)));
        cover.heights.push_back(data.paint.back().cover);
      }
    }
    for (const IVec2& hole : land.holes) {
      // Holes are numbered across the whole map. Along one axis, cell 130 belongs to tile 1 and is
      // cell 2 there.
      if (hole / kTileCells == tile) data.field.holes.push_back(hole % kTileCells);
    }
  }

  /// The wind bares what bulges and fills what is hollow.
  float Bulge(Vec2 place) const {
    constexpr float kAround = 20;
    float around = 0;
    for (const Vec2& side : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)})
      around += land.HeightAt(place + side * kAround) / 4;
    // Positive on a hump and negative in a hollow. The clamp keeps its effect on the snow within
    // 0.13 * 1.5, about 0.2.
    return std::clamp(land.HeightAt(place) - around, -1.5f, 1.5f);
  }

  TerrainData::Paint PaintAt(Vec2 place) const {
    const GroundColors& colors = plan.colors;
    const float height = land.HeightAt(place), slope = land.SlopeAt(place), room = land.room.Sample(place);
    // Woods start where `forest` is above 0. A field fades in across its edge: 0 from 4 outside, a
    // half on the edge, 1 from 4 inside.
    const float wooded = Ease(0, 0.15f, land.forest.Sample(place)), farmed = Ease(4, -4, land.OutsideFields(place));
    const float fine = Noise(place, 8.5f, plan.seed + 30), broad = Noise(place, 170, plan.seed + 31);
    // East counts for only 0.4 here, which draws the patches out in that direction.
    const float streaks = Noise({place.x * 0.4f + place.y * 0.2f, place.y}, 19, plan.seed + 32, 2);
    const float rocky = Ease(0.42f, 0.62f, slope + 0.1f * fine),
                beach = Ease(kSeaLevel + 1.1f, kSeaLevel - 0.6f, height);

    // A plain sum that nothing clamps here. Flat, open, low ground far from roads, with the noise
    // at 0, gets 0.3; deep in a field that becomes 1.3, and on a slope of 0.95 it falls to -1.
    float snow = 0.3f + 0.6f * streaks + 0.4f * fine + 0.42f * broad - 0.13f * Bulge(place);
    snow += farmed + 0.5f * Ease(7, 0, room) + 0.35f * Ease(110, 170, height) - 0.06f * wooded;
    snow -= 1.3f * Ease(0.45f, 0.95f, slope) + 2.5f * beach;

    // The layers cover one another in this order: grass and heath, needles, sand, rock, and last
    // the sea bed, which therefore hides rock under water.
    Color earth = Lerp(colors.grass, colors.heath, 0.45f + 1.4f * Noise(place, 23, plan.seed + 33));
    earth = Lerp(Lerp(earth, colors.needles, wooded), colors.sand, Ease(kSeaLevel + 3, kSeaLevel + 1.5f, height));
    earth = Lerp(earth,
                 Lerp(colors.rock, colors.darkRock,
                      0.5f + 1.3f * Noise({height * 6, place.x * 0.2f}, 30, plan.seed + 34) + fine),
                 rocky);
    earth = Lerp(earth, colors.seaBed, Ease(kSeaLevel + 0.4f, kSeaLevel - 2, height));
    Color white = Lerp(colors.snow, colors.drift, 0.25f - streaks + 0.3f * wooded);
    white = Lerp(white, colors.trodden, Ease(4, -1, room) * (0.6f + fine) + 0.35f * farmed);
    // The alpha is set after the shading, so it is 1 whatever the shading did to it.
    return {ColorBytes::From(white), ColorBytes::From((earth * (1 + 0.2f * fine)).WithAlpha(1)), snow};
  }

  // Taken by value because the corners are moved into the tile's own coordinates; the caller's
  // list must stay as it is for other tiles. The test is flat, with all corners at height 0.
  void Keep(TerrainData::Marking marking) {
    Bounds bounds;
    for (Vec2& corner : marking.corners) bounds.Add(Raised(corner -= Flat(origin), 0));
    if (bounds.Overlaps({{}, Vec3(kTileSize)})) data.markings.push_back(marking);
  }

  /// Each square draws its own lots, so a change in one place moves nothing elsewhere.
  template <class Visit>
  void ForEachSquare(float size, Visit visit) const {
    const int count = RoundToInt(kTileSize / size);
    for (int i = 0; i < count * count; ++i) {
      // The tile fills the upper 32 bits. The largest square number, 65535, times 7919 still fits
      // an int.
      RandomSource random((std::uint64_t(tile.x * kTiles + tile.y) << 32) + i * 7919 + plan.seed);
      // Staying a tenth away from each border keeps neighbours at least 0.2 of a square apart,
      // 1.28 for trees.
      const Vec2 within{random.Float(0.1f, 0.9f), random.Float(0.1f, 0.9f)};
      visit(Flat(origin) + (Vec2(i % count, i / count) + within) * size, random);
    }
  }

  // The position is a fraction of the tile's size, not a distance. Each draw moves the random
  // source on, so adding or reordering one changes everything drawn after it.
  TreeInstance Instance(int kind, Vec2 place, float size, RandomSource& random) const {
    const float shade = random.Float(0.86f, 1);
    // Trunks stay thin enough to be chopped.
    return {.position = (land.Ground(place) - origin) / data.Size(),
            .widthScale = std::min(size * random.Float(0.9f, 1.1f), 1.2f),
            .heightScale = size,
            .rotation = std::round(random.Float(0, 360)),
            .color = ColorBytes::From({shade, shade, shade}),
            .prototypeIndex = kind};
  }

  void GrowTree(Vec2 place, RandomSource& random) {
    const float forest = land.forest.Sample(place), lot = random.Float(0, 1), fields = land.OutsideFields(place);
    if (land.room.Sample(place) < 4.5f || land.HeightAt(place) < kSeaLevel + 3 || land.SlopeAt(place) > 0.8f ||
        fields < 2)
      return;
    // Hedges stand 2 to 9 outside a field, with gaps where the noise is low.
    const bool hedge = fields < 9 && Noise(place, 60, plan.seed + 40) > -0.05f;
    const float glades = Ease(-0.42f, -0.2f, Noise(place, 48, plan.seed + 41));
    // Open land has 0.005, one square in 200. Deep forest without a glade has 0.005 + 0.07 + 0.62
    // = 0.695, and a thicket adds up to 0.3.
    const float chance = hedge ? 0.55f
                               : 0.005f + 0.3f * Ease(0.36f, 0.5f, Noise(place, 75, plan.seed + 43)) +
                                     0.07f * Ease(-0.16f, 0, forest) + 0.62f * Ease(0, 0.07f, forest) * glades;
    if (lot > chance || land.OutsideSites(place) < 0) return;

    // Birches keep to the edges, and to groves of their own in the low land.
    const float groves = Ease(0.12f, 0.3f, Noise(place, 240, plan.seed + 42));
    // Deep in the forest 0.04 are birches, at its edge up to 0.64. A grove can push the sum past
    // 1, which leaves no spruce; from a height of 95 up there are no birches.
    const float birches = (0.04f + 0.6f * Ease(0.09f, 0, forest) + 0.8f * groves) * Ease(95, 60, land.HeightAt(place));
    const float size = random.Float(0.62f, 1.12f) + 0.3f * Ease(0, 0.25f, forest);
    data.trees.push_back(Instance(random.Float(0, 1) < birches ? birch : spruce, place, size, random));
  }

  void GrowDetail(Vec2 place, RandomSource& random) {
    const float lot = random.Float(0, 1), snow = cover.Sample(place - Flat(origin)), room = land.room.Sample(place);
    if (land.HeightAt(place) < kSeaLevel) return FloatIce(place, lot, random);
    // A lot above 0.8 never gets a detail, however high the chances below add up.
    if (lot > 0.8f || room < 0.8f) return;
    const float forest = land.forest.Sample(place), edge = Ease(0.12f, 0, std::abs(forest)),
                wooded = Ease(0, 0.1f, forest);
    // 1 on slopes up to 0.4 and 0 from 0.6, and fading out just above the water.
    const float soft = Ease(0.6f, 0.4f, land.SlopeAt(place)) * Ease(kSeaLevel + 1, kSeaLevel + 2, land.HeightAt(place));
    const float roomy = room > 3 && land.OutsideFields(place) > -2 ? soft : 0;
    const std::pair<int, float> chances[]{
        {grass, soft * (0.02f + 0.62f * Ease(0.18f, -0.02f, snow) + 0.12f * Ease(4, 2, room)) * (1 - 0.7f * wooded)},
        {bush, roomy * (0.002f + 0.05f * Ease(0.3f, 0.5f, Noise(place, 30, plan.seed + 44)) + 0.02f * edge +
                        0.008f * wooded)},
        {drift,
         snow > 0.3f && room > 2.5f && land.SlopeAt(place) < 0.14f && land.OutsideFields(place) > 0 ? 0.012f : 0},
        {sapling, roomy * (0.006f * edge + 0.008f * wooded)},
        {deadwood, roomy * 0.003f * wooded},
        {stones, snow < 0.1f ? 0.025f + 0.25f * (1 - soft) : 0.001f}};
    float sum = 0;
    // One lot decides among the kinds, each owning a slice as wide as its chance. With grass at
    // 0.3 and bush at 0.05, a lot of 0.32 gives a bush. Raising an early chance shifts the slices
    // after it.
    for (const auto& [kind, chance] : chances) {
      sum += chance;
      if (lot < sum) {
        TreeInstance& detail = data.details.emplace_back(Instance(kind, place, random.Float(0.7f, 1.3f), random));
        // Drifts line up with the wind, at bearings from 58 to 82, so the random turn from
        // Instance is replaced.
        if (kind == drift) {
          detail.rotation = kWind + random.Float(-12, 12);
          detail.color = {};
        }
        return;
      }
    }
  }

  void FloatIce(Vec2 place, float lot, RandomSource& random) {
    const float shallow = Ease(kSeaLevel - 7, kSeaLevel, land.HeightAt(place));
    // The `lot` is the one GrowDetail drew. Ice covers at most three squares in ten, and none
    // where the bed lies 7 or more below the sea.
    if (shallow == 0 || lot > 0.3f * shallow * Ease(-0.2f, 0.4f, Noise(place, 45, plan.seed + 45))) return;
    TreeInstance& ice = data.details.emplace_back(Instance(floe, place, random.Float(0.35f, 1.3f), random));
    // Instance has set the floe on the sea bed. This lifts it to the surface, again as a fraction:
    // 54 / 512, about 0.105.
    ice.position.y = (kSeaLevel - kFloor) / kTileHeight;
  }

  const Landscape& land;
  const MapPlan& plan;
  IVec2 tile;
  Vec3 origin;
  TerrainData data;
  // Lies in the tile's own coordinates, so a place on the map needs the origin taken off before
  // sampling.
  HeightField cover;
  // These look their names up through `plan`, so it must stay declared above them.
  int spruce = plan.TreeKind("spruce"), birch = plan.TreeKind("birch");
  int grass = plan.DetailKind("grass"), bush = plan.DetailKind("bush"), sapling = plan.DetailKind("sapling");
  int drift = plan.DetailKind("drift"), floe = plan.DetailKind("floe");
  int deadwood = plan.DetailKind("deadwood"), stones = plan.DetailKind("stones");
};

}  // namespace

TerrainData CutTile(const Landscape& land, const std::vector<TerrainData::Marking>& markings, IVec2 tile) {
  return TileCutter(land, tile).Cut(markings);
}

}  // namespace df::Mapping
