#pragma once

#include "bake/map/map_plan.h"
#include "bake/map/surveyor.h"

namespace df::Mapping {

/// An object of a tile's scene.
struct Placement {
  Json node;
  Vec3 position;
  Vec3 angles;
  Vec3 scale{1};
  const NavSources* shapes = nullptr;
  std::optional<Area> footprint;
  bool building = false;  ///< large enough to level the ground for and to draw on the map
  bool ofSite = false;
};

struct Route {
  const RoadKind* kind = nullptr;
  std::vector<Vec2> points;
  bool street = false;
};

struct SpawnPoint {
  std::string site;
  Vec3 position;
  float heading = 0;
};

/// The whole map as its plan makes it: first the natural land, then sites and roads cut into it, then what stands on
/// it.
struct Landscape {
  Landscape(const MapPlan& plan, Surveyor& surveyor);

  float HeightAt(Vec2 place) const { return heights.Sample(place); }
  float SlopeAt(Vec2 place) const { return Length(heights.Gradient(place)); }
  Vec3 Ground(Vec2 place) const { return Raised(place, HeightAt(place)); }

  /// How far a place lies outside the nearest site or field; negative inside.
  float OutsideSites(Vec2 place) const;
  float OutsideFields(Vec2 place) const;

  const MapPlan& plan;
  Grid heights;
  Grid room;    ///< metres to the nearest road or building, where that is near
  Grid forest;  ///< positive in the woods, and the more so the deeper
  std::vector<IVec2> holes;
  std::map<std::string, float> siteHeights;
  std::vector<Route> routes;
  std::vector<Placement> placements;
  std::vector<SpawnPoint> spawnPoints;
};

// The steps of its making, in their order.

void RaiseLand(Landscape& land);
void LevelSites(Landscape& land);
void LayRoads(Landscape& land);
void BuildSites(Landscape& land, Surveyor& surveyor);
void LineRoads(Landscape& land, Surveyor& surveyor);
void GrowForest(Landscape& land);
void ChooseSpawnPoints(Landscape& land);
void ScatterObjects(Landscape& land, Surveyor& surveyor);

/// Roads, pavings and furrows, in the map's space.
std::vector<TerrainData::Marking> DrawMarkings(const Landscape& land);

/// One tile's ground with its colours, trees and details.
TerrainData CutTile(const Landscape& land, const std::vector<TerrainData::Marking>& markings, IVec2 tile);

}  // namespace df::Mapping
