/*
 * Puts objects on the landscape: those of sites, those along roads, and scattered boulders and
 * field objects, and picks the spawn points. The objects go through Place, which derives a
 * footprint from their solids and lowers `land.room` around it; later steps read that grid to keep
 * their distance. So order matters: sites need to go before roads, spawn points and scattering,
 * which would otherwise not see what sites occupy, and spawn points before scattering, which then
 * keeps off them. PlaceSingle may also reshape `land.heights`, on which later objects stand.
 */
#include "bake/map/landscape.h"
#include "platform/core/random.h"

namespace df::Mapping {
namespace {

/// A footprint at least this wide both ways is a building's.
constexpr float kSmallestBuilding = 2.8f;
constexpr float kPadSlopes = 8;
constexpr float kClearedAround = 12;

// Holds nothing but the name, so plain copies of one template dump to the same text and share one
// entry in the surveyor.
Json NodeOf(const std::string& templateName) {
  Json node;
  node["template"] = templateName;
  return node;
}

Placement& Place(Landscape& land, Surveyor& surveyor, Placement placement, const std::string& source) {
  // Points into the surveyor's cache, so the surveyor has to outlive the placements.
  placement.shapes = &surveyor.ShapesOf(placement.node, source);
  Bounds bounds;
  for (const Primitive& solid : placement.shapes->solids) bounds.Add(solid.GetBounds());
  // Without solids there is no footprint, and the object takes up no room.
  if (!bounds.Empty()) {
    // The bounds are in the template's own space, so their centre is scaled and turned before it
    // is moved. Only yaw counts; tilt does not change the footprint.
    const Vec2 middle = Flat(placement.position) + Turned(Flat(bounds.Center() * placement.scale), placement.angles.y);
    placement.footprint = {middle, Flat(bounds.Size() * placement.scale), placement.angles.y};
    Grid::ForEachNear(*placement.footprint, kClearedAround, [&](IVec2 corner, float outside) {
      // Room only shrinks here. A site's object may push it down to -kCellSize, others no lower
      // than 1.5: a corner 0.5 outside a boulder gets at most 1.5, one 5 outside at most 5.
      land.room[corner] = std::min(land.room[corner], std::max(outside, placement.ofSite ? -kCellSize : 1.5f));
    });
  }
  return land.placements.emplace_back(std::move(placement));
}

/// A copy that reaches from one point to another, for a template that is `span` long toward +Z.
Placement Spanning(Json node, Vec3 from, Vec3 to, float span) {
  // The direction includes the difference in height, so a piece follows the slope. With a span of
  // 4 and points 5 apart it is stretched by 1.25 along Z.
  return {std::move(node), from, ToEuler(LookRotation(to - from)), {1, 1, Distance(from, to) / span}};
}

void PlaceRow(Landscape& land, Surveyor& surveyor, const Site& site, const SiteObject& row, const std::string& source) {
  const Vec2 from = site.ToMap(row.at), to = site.ToMap(*row.to);
  // Rounds to whole pieces, which are then stretched to fit: 11 m at one every 4 is 2.75, so 3
  // pieces of about 3.67. Neighbours share an end point, and a very short row still gets one
  // piece.
  const int count = std::max(1, RoundToInt(Distance(from, to) / row.every));
  const auto point = [&](int i) {
    return land.Ground(Lerp(from, to, static_cast<float>(i) / static_cast<float>(count))) + kUp * row.lift;
  };
  for (int i = 0; i < count; ++i) {
    Placement piece = Spanning(row.node, point(i), point(i + 1), row.every);
    piece.ofSite = true;
    Place(land, surveyor, std::move(piece), source);
  }
}

void PlaceSingle(Landscape& land, Surveyor& surveyor, const Site& site, const SiteObject& object,
                 const std::string& source) {
  const Vec2 place = site.ToMap(object.at);
  // `object.at` is relative to the site, so its length is the distance from the middle. Within the
  // radius of a levelled site, the site's one height counts, not the ground at this spot.
  const bool onLevel = site.level && Length(object.at) <= site.radius;
  const float ground = onLevel ? land.siteHeights.at(site.name) : land.HeightAt(place);
  const Vec3 angles(object.tilt.x, object.turn + site.turn, object.tilt.y);
  Placement& placed = Place(
      land, surveyor,
      {.node = object.node, .position = Raised(place, ground + object.lift), .angles = angles, .ofSite = true}, source);
  // The narrower side decides: a wall of 10 by 0.3 is no building, a hut of 3 by 4 is.
  placed.building =
      placed.footprint && std::min(placed.footprint->size.x, placed.footprint->size.y) >= kSmallestBuilding;
  if (!placed.building || onLevel || ground < kSeaLevel) return;
  // The pad is flat up to one cell beyond the footprint, as the ground under a wall depends on
  // grid corners outside it too. From there it eases back to the old height over kPadSlopes.
  Grid::ForEachNear(*placed.footprint, kCellSize + kPadSlopes, [&](IVec2 corner, float outside) {
    land.heights[corner] = Lerp(ground, land.heights[corner], Ease(kCellSize, kCellSize + kPadSlopes, outside));
  });
}

void Line(Landscape& land, Surveyor& surveyor, const Grid& roadRoom, const Route& route, const SideObject& side) {
  const std::vector<Vec2>& points = route.points;
  std::optional<Vec3> previous;
  // The first and last points are left out, as the heading needs a neighbour on both sides.
  for (std::size_t i = 1; i + 1 < points.size(); i += std::max(1, side.every)) {
    const Vec2 heading = Normalized(points[i + 1] - points[i - 1]), place = points[i] + RightOf(heading) * side.offset;
    const bool fits = roadRoom.Sample(place) > 0.6f && land.OutsideSites(place) > 0 &&
                      (!side.byFields || land.OutsideFields(place) < 22);
    // `previous` becomes this place, or nothing where it does not fit, so that no piece spans a
    // gap. Of the places fit, fit, unfit, fit, fit, a spanned object joins the first two and the
    // last two.
    const std::optional<Vec3> from = std::exchange(previous, fits ? std::optional(land.Ground(place)) : std::nullopt);
    // The first place of a run has nothing to span from and is only remembered.
    if (!fits || (side.span > 0 && !from)) continue;
    Place(land, surveyor,
          side.span > 0 ? Spanning(NodeOf(side.name), *from, *previous, side.span)
                        : Placement{NodeOf(side.name), *previous, {0, Bearing(heading), 0}},
          "map/roads.json");
  }
}

bool InSight(const Landscape& land, Vec3 eye, Vec3 target) {
  // Steps by a fiftieth of the way, so a view of 100 m is tested every 2 m.
  for (float t = 0.02f; t < 1; t += 0.02f) {
    const Vec3 point = Lerp(eye, target, t);
    // Forest blocks the view however high the line passes over it. Placed objects are not
    // considered.
    if (land.HeightAt(Flat(point)) > point.y || land.forest.Sample(Flat(point)) > 0) return false;
  }
  return true;
}

}  // namespace

void BuildSites(Landscape& land, Surveyor& surveyor) {
  for (const Site& site : land.plan.sites) {
    for (std::size_t i = 0; i < site.objects.size(); ++i) {
      const std::string source = fmt::format("map/sites/{}.json, object {}", site.name, i);
      (site.objects[i].to ? PlaceRow : PlaceSingle)(land, surveyor, site, site.objects[i], source);
    }
  }
}

void LineRoads(Landscape& land, Surveyor& surveyor) {
  // A copy, so that what is placed along one road does not alter the room test for the next side
  // or route.
  const Grid roadRoom = land.room;
  for (const Route& route : land.routes) {
    for (const SideObject& side : route.kind->sides) Line(land, surveyor, roadRoom, route, side);
  }
}

void ChooseSpawnPoints(Landscape& land) {
  constexpr float kGoldenAngle = 137.5f;
  constexpr int kTries = 300;
  for (const Site& site : land.plan.sites) {
    if (!site.settlement) continue;
    const auto take = [&](Vec2 place) {
      const Vec3 feet = land.Ground(place);
      const bool fit = feet.y > kSeaLevel + 1.5f && land.SlopeAt(place) < 0.25f && land.room.Sample(place) > 4;
      if (!fit || !InSight(land, feet + kUp * 1.6f, land.Ground(site.at) + kUp * 3.f)) return false;
      land.spawnPoints.push_back({site.name, feet + kUp * 0.1f, Bearing(site.at - place)});
      // Brings the room below the 4 asked for above and the 8 that ScatterObjects asks for, so
      // that neither another spawn point nor a boulder lands here.
      Grid::ForEachNear(place, 2 * kCellSize,
                        [&land](IVec2 corner, Vec2) { land.room[corner] = std::min(land.room[corner], 2.f); });
      return true;
    };
    // Where the site names its wakes, each gives one point, found within a few metres of it.
    for (std::size_t wake = 0; wake < site.wakes.size(); ++wake) {
      // The first try is the wake itself, and each further one lies 0.05 m farther out, up to
      // 14.95 m. A successful `take` has already stored its point, so the loop must stop there;
      // reaching kTries means that none fitted.
      int i = 0;
      while (i < kTries && !take(site.ToMap(site.wakes[wake]) +
                                 Turned({0, 0.05f * static_cast<float>(i)}, kGoldenAngle * static_cast<float>(i))))
        ++i;
      if (i == kTries)
        throw DataError(
            fmt::format("map/sites/{}.json: wake {} has no level ground that sees the site", site.name, wake));
    }
    int found = 0;
    for (int i = 0; site.wakes.empty() && i < kTries && found < land.plan.spawnPointsEach; ++i) {
      // Steps of 7 modulo 25 spread the tries over 25 rings, in the order 0, 7, 14, 21, 3 and so
      // on, from 8 to 32 m beyond the radius.
      found += take(site.at + Turned({0, site.radius + 8 + static_cast<float>(i * 7 % 25)},
                                     kGoldenAngle * static_cast<float>(i)));
    }
    // Finding fewer points than the plan asks for is accepted; finding none is an error.
    if (site.wakes.empty() && found == 0)
      throw DataError(fmt::format("map/sites/{}.json: cannot be seen from anywhere around it", site.name));
  }
}

// Each square of the map draws its own lots, so a change in one place moves nothing elsewhere.
void ScatterObjects(Landscape& land, Surveyor& surveyor) {
  constexpr float kSquare = 32;
  constexpr int kSquares = static_cast<int>(2 * kHalfMap / kSquare);
  const MapPlan& plan = land.plan;
  for (int square = 0; square < kSquares * kSquares; ++square) {
    RandomSource random(square * 977 + plan.seed);
    // At most 0.45 of a square away from its middle, so the place never leaves its own square.
    const Vec2 place =
        (Vec2(square % kSquares, square / kSquares) + 0.5f + random.InUnitCircle() * 0.45f) * kSquare - kHalfMap;
    const float height = land.HeightAt(place), slope = land.SlopeAt(place), lot = random.Float(0, 1);
    if (land.room.Sample(place) < 8 || land.OutsideSites(place) < 0 || height < kSeaLevel - 3 || slope > 0.9f) continue;
    const float outsideFields = land.OutsideFields(place), heading = random.Float(0, 360);
    const auto pick = [&random](const std::vector<std::string>& names) {
      return NodeOf(names[random.Int(0, static_cast<int>(names.size()))]);
    };
    // Field objects need to be 6 inside a field and boulders 4 outside, so no square gets both.
    if (outsideFields < -6 && lot < 0.3f && !plan.fieldObjects.empty()) {
      Place(land, surveyor, {pick(plan.fieldObjects), Raised(place, height), {0, heading, 0}}, "map/land.json");
    }
    // The chance of a boulder: 0.05 on flat high ground, 0.45 on slopes from 0.6 up, 0.65 on a
    // flat shore. On a steep shore the sum is 1.05, which every lot meets.
    const float stony = 0.05f + 0.4f * Ease(0.2f, 0.6f, slope) + 0.6f * Ease(kSeaLevel + 3, kSeaLevel + 1, height);
    if (outsideFields > 4 && lot < stony && !plan.boulders.empty()) {
      const float size = random.Float(0.6f, 1.5f) * (1 + 1.5f * slope);
      // Sunk in proportion to slope and size, or the downhill side would hang in the air: size 1
      // on a slope of 0.4 goes 0.24 down.
      Place(land, surveyor,
            {pick(plan.boulders), Raised(place, height - slope * size * 0.6f), {0, heading, 0}, Vec3(size)},
            "map/land.json");
    }
  }
}

}  // namespace df::Mapping
