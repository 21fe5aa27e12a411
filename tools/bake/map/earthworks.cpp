/*
 * Shapes the land to fit its sites, roads, streets and plots. LevelSites must run before LayRoads:
 * it notes the site heights that ShapePlot looks up, and roads take their grade from the levelled
 * ground. LayRoads lays the plan's roads first, then each site's streets followed by its plots.
 * They share `room`, the distance to the nearest road or paved plot, which each road lowers and
 * later ones read so as to leave earlier ones alone.
 */
#include "bake/map/landscape.h"

namespace df::Mapping {
namespace {

constexpr float kRoadPointSpacing = 4;
constexpr int kRoadSmoothings = 90;

/// Beside a road the ground is level for the first of these, and has found its own height again after the second.
constexpr float kVerge = 3.5f;
constexpr float kEmbankment = 20;

void LevelSite(Landscape& land, const Site& site, float height) {
  // The slope widens with the step it has to bridge: a radius of 40 and a difference of 5 give 36
  // + 10 = 46.
  const float slopes = std::max(30.f, site.radius * 0.9f) + 2 * std::abs(height - land.HeightAt(site.at));
  Grid::ForEachNear(site.at, site.radius + slopes, [&](IVec2 corner, Vec2 place) {
    // Toward the sea it ends in a short bank.
    const float reach = Lerp(12.f, slopes, Ease(kSeaLevel - 1, kSeaLevel + 4, land.heights[corner]));
    // Inside the radius the distance is negative and the ease 0, so the corner takes the site's
    // height; from `reach` outward it keeps its own.
    land.heights[corner] = Lerp(height, land.heights[corner], Ease(0, reach, Distance(place, site.at) - site.radius));
  });
}

/// The heights along a road: those of the land, evened out, but left alone at its ends, in sites and on other roads.
std::vector<float> Grade(const Landscape& land, const std::vector<Vec2>& points) {
  std::vector<float> grade, freedom;
  for (const Vec2& point : points) {
    grade.push_back(land.HeightAt(point));
    // 0 in a site or within the verge of an earlier road, 1 from 12 beyond. A point 9.5 from
    // another road's edge is 6 past the verge and gets 0.5.
    freedom.push_back(Ease(0, 12, std::min(land.OutsideSites(point), land.room.Sample(point) - kVerge)));
  }
  for (int pass = 0; pass < kRoadSmoothings; ++pass) {
    // The first and last points are skipped, so a road meets the land at both ends.
    for (std::size_t i = 1; i + 1 < grade.size(); ++i) {
      if (freedom[i] > 0) grade[i] = Lerp(grade[i], (grade[i - 1] + grade[i + 1]) / 2, freedom[i]);
    }
  }
  return grade;
}

void Lay(Landscape& land, const Route& route) {
  struct Nearest {
    float distance = kHalfMap;
    float height = 0;
  };
  const std::vector<float> grade = Grade(land, route.points);
  const float half = route.kind->width / 2;
  std::map<std::pair<int, int>, Nearest> beside;
  for (std::size_t i = 1; i < route.points.size(); ++i) {
    const Vec2 from = route.points[i - 1], stretch = route.points[i] - from;
    // The square lies around the start of the stretch, so its reach includes about one stretch
    // more for the far end.
    Grid::ForEachNear(from, half + kEmbankment + kRoadPointSpacing, [&](IVec2 corner, Vec2 place) {
      const float along = Clamp01(glm::dot(place - from, stretch) / glm::dot(stretch, stretch));
      const float distance = Distance(place, from + stretch * along) - half;
      Nearest& nearest = beside[{corner.x, corner.y}];
      if (distance < nearest.distance) nearest = {distance, Lerp(grade[i - 1], grade[i], along)};
    });
  }
  // Heights change only after all stretches are measured. Blending stretch by stretch would move a
  // corner several times, not once toward its nearest.
  for (const auto& [key, nearest] : beside) {
    const IVec2 corner(key.first, key.second);
    // Full up to the verge and nothing from 20 out; nothing where an earlier road lies, nor 8 or
    // more inside a site.
    const float share = Ease(kEmbankment, kVerge, nearest.distance) * Ease(0, kVerge * 2, land.room[corner]) *
                        Ease(-8, 0, land.OutsideSites(Grid::PlaceOf(corner)));
    land.heights[corner] = Lerp(land.heights[corner], nearest.height, share);
    // Must follow the blend, which needs the room that earlier roads left. With its own distance
    // in there, the road would get no share on its own surface.
    land.room[corner] = std::min(land.room[corner], nearest.distance);
  }
}

void AddRoute(Landscape& land, const Road& road, const Site* site) {
  if (road.through.size() < 2) throw DataError("map: a road or street needs two points or more");
  std::vector<Vec2> places;
  // A street's point that names no site is in the coordinates of the street's own site.
  for (const Waypoint& point : road.through)
    places.push_back(site && point.site.empty() ? site->ToMap(point.at) : land.plan.Resolve(point));
  // The route points at a kind inside the plan, so the plan's kinds must stay in place while
  // routes are used.
  land.routes.push_back({&land.plan.KindOf(road.kind), CurveThrough(places, kRoadPointSpacing), site != nullptr});
  Lay(land, land.routes.back());
}

void ShapePlot(Landscape& land, const Site& site, const Plot& plot) {
  const Area area = site.ToMap(plot);
  Grid::ForEachNear(area, kEmbankment, [&](IVec2 corner, float outside) {
    if (plot.height && outside < 0.01f) land.heights[corner] = land.siteHeights.at(site.name) + *plot.height;
    if (plot.hole || !plot.paving.empty()) land.room[corner] = std::min(land.room[corner], outside);
    // A hole is a whole cell named by its low corner, so the middle of the cell decides.
    if (plot.hole && area.Outside(Grid::PlaceOf(corner) + kCellSize / 2) < 0) land.holes.push_back(corner);
  });
}

}  // namespace

void LevelSites(Landscape& land) {
  for (const Site& site : land.plan.sites) {
    // Noted even for a site that is not levelled, as its plots count their heights from it. A
    // later site may read ground that an earlier one has changed.
    const float height = site.height.value_or(std::round(land.HeightAt(site.at)));
    land.siteHeights[site.name] = height;
    if (site.level) LevelSite(land, site, height);
  }
}

void LayRoads(Landscape& land) {
  for (const Road& road : land.plan.roads) AddRoute(land, road, nullptr);
  for (const Site& site : land.plan.sites) {
    for (const Road& street : site.streets) AddRoute(land, street, &site);
    for (const Plot& plot : site.plots) ShapePlot(land, site, plot);
  }
}

}  // namespace df::Mapping
