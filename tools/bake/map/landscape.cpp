/*
 * Builds the landscape by running eight steps over one shared object, and holds the steps that
 * raise the natural land and grow the forest. Heights come from seeded noise, the plan's hills and
 * its coast. The order matters because later steps read what earlier ones stored: the forest, for
 * one, samples heights after sites are levelled and roads laid.
 */
#include "bake/map/landscape.h"

#include "bake/step.h"

namespace df::Mapping {
namespace {

constexpr float kPlentyOfRoom = 30;
constexpr float kLowestInland = 2;

/// Mountains close the map on its three dry sides, within this of the edge.
constexpr float kRimWidth = 420;

template <class Value>
void Fill(Grid& grid, Value value) {
  ParallelFor(kCells + 1, [&](int z) {
    for (int x = 0; x <= kCells; ++x) grid[{x, z}] = value(Grid::PlaceOf({x, z}));
  });
}

float SumOf(const std::vector<Blob>& blobs, Vec2 place) {
  float sum = 0;
  for (const Blob& blob : blobs) sum += blob.At(place);
  return sum;
}

float NaturalHeight(const MapPlan& plan, Vec2 place) {
  const int seed = plan.seed;
  const Vec2 bent = place + Vec2(Noise(place, 310, seed + 1), Noise(place, 310, seed + 2)) * 90.f;
  const float lowland =
      std::max(kLowestInland, 36 + 34 * Noise(bent, 820, seed + 3, 2) + 13 * Noise(bent, 210, seed + 4, 2));

  // Measures from the north, south and west edges; the east is left out because the sea lies
  // there. It is 0 at {-kHalfMap, 0} but kHalfMap at {kHalfMap, 0}.
  const float fromEdge = kHalfMap - std::max(std::abs(place.y), -place.x);
  const float high =
      SumOf(plan.hills, bent) + 150 * std::pow(Ease(kRimWidth, 0, fromEdge + 140 * Noise(place, 400, seed + 5)), 1.5f);
  // Largest where the noise crosses zero, so crests follow its zero lines. There high land is
  // multiplied by 0.85 + 0.55 * 0.45, about 1.1.
  const float ridges = 0.45f - std::abs(Noise(bent, 230, seed + 6, 3));
  const float upland =
      high * (0.85f + 0.55f * ridges) + std::min(high / 25, 1.f) * 3.2f * Noise(place, 34, seed + 7, 2);

  // The low land sinks gently to a beach, and hills end in cliffs.
  const float inland = plan.coast.Evaluate(place.y) + 70 * Noise(place, 260, seed + 8, 3) - place.x;
  // Ground 30 inland is 2.1 above the sea, and a place 100 out is 11 below it. The limits are
  // reached about 57 inland and 218 out.
  const float shore = kSeaLevel + std::clamp(inland * (inland > 0 ? 0.07f : 0.11f), -24.f, 4.f);
  const float drifts =
      3 * Noise(place, 90, seed + 11) + 1.5f * Noise(place, 33, seed + 9) + 0.5f * Noise(place, 10, seed + 10);
  return Lerp(shore, lowland, Ease(20, 620, inland)) + upland * Ease(-6, 70, inland) +
         drifts * (0.25f + 0.75f * Ease(15, 90, inland));
}

}  // namespace

// The plan is kept by reference and must outlive the landscape.
Landscape::Landscape(const MapPlan& plan, Surveyor& surveyor) : plan(plan), room(kPlentyOfRoom) {
  RaiseLand(*this);
  LevelSites(*this);
  LayRoads(*this);
  BuildSites(*this, surveyor);
  LineRoads(*this, surveyor);
  GrowForest(*this);
  ChooseSpawnPoints(*this);
  ScatterObjects(*this, surveyor);
}

float Landscape::OutsideSites(Vec2 place) const {
  float nearest = kHalfMap;
  for (const Site& site : plan.sites) nearest = std::min(nearest, Distance(place, site.at) - site.radius);
  return nearest;
}

float Landscape::OutsideFields(Vec2 place) const {
  float nearest = kPlentyOfRoom * 2;
  for (const Area& field : plan.fields) {
    // The cheap distance test spares the exact one: a field of 100 by 60 is measured just within
    // 160 of its middle. The result never exceeds 60.
    if (Distance(place, field.at) < field.size.x + field.size.y) nearest = std::min(nearest, field.Outside(place));
  }
  return nearest;
}

void RaiseLand(Landscape& land) {
  Fill(land.heights, [&land](Vec2 place) { return NaturalHeight(land.plan, place); });
}

void GrowForest(Landscape& land) {
  const int seed = land.plan.seed;
  Fill(land.forest, [&](Vec2 place) {
    const float height = land.HeightAt(place);
    float forest =
        Noise(place, 560, seed + 20, 2) + 0.3f * Noise(place, 95, seed + 21, 2) + SumOf(land.plan.woods, place) - 0.06f;
    forest += 0.3f * Ease(45, 85, height) - Ease(115, 175, height) - Ease(kSeaLevel + 9, kSeaLevel + 2, height);
    // Negative up to 6 metres from a field, which keeps trees off it. As OutsideFields ends at 60,
    // no value here exceeds 0.45.
    return std::min(forest, (land.OutsideFields(place) - 6) / 120);
  });
  for (const Site& site : land.plan.sites) {
    const float clearing = site.radius + (site.settlement ? 25 : 2);
    Grid::ForEachNear(site.at, clearing + 100, [&](IVec2 corner, Vec2 place) {
      const float beyond = Distance(place, site.at) - clearing * (1.1f + 0.25f * Noise(place, 70, seed + 22));
      // Corners over 40 beyond the wandering edge keep their value. Nearer ones are capped: 0.1 at
      // 10 beyond, and negative inside the clearing.
      land.forest[corner] = std::min(land.forest[corner], beyond > 40 ? land.forest[corner] : beyond / 100);
    });
  }
}

}  // namespace df::Mapping
