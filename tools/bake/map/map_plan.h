#pragma once

#include <map>
#include <optional>

#include "bake/job_files.h"
#include "bake/map/geometry.h"
#include "platform/terrain/terrain_data.h"

// What `data/map` says. "The map" in docs/content.md explains each key.

namespace df::Mapping {

/// Raises the land or thickens the forest, most in the middle; or with a negative amount the opposite.
struct Blob {
  static void Describe(Type<Blob>& type);

  float At(Vec2 place) const { return amount * Ease(radius, 0, Distance(place, at)); }

  Vec2 at;
  float radius = 0;
  float amount = 0;
};

/// A stripe of colour along a road.
struct Band {
  static void Describe(Type<Band>& type);

  float offset = 0;  ///< to the right of the middle
  float width = 0;
  float rough = 0;   ///< metres by which its edges wander
  float broken = 0;  ///< from 0, unbroken, to 1, hardly there
  bool dashed = false;
  Color color;
  int layer = 0;
  bool fine = false;
  TerrainData::Marking::Surface surface = TerrainData::Marking::Surface::none;
};

/// Something that stands again and again along a road.
struct SideObject {
  static void Describe(Type<SideObject>& type);

  std::string name;  ///< of a template
  int every = 1;     ///< in points of the road
  float offset = 0;
  float span = 0;  ///< if set, the template is this long toward +Z and is stretched to the next place
  bool byFields = false;
};

struct RoadKind {
  static void Describe(Type<RoadKind>& type);

  float width = 0;
  std::vector<Band> bands;
  std::vector<SideObject> sides;
};

/// `[x, z]`, or `["site", x, z]` in that site's space.
struct Waypoint {
  std::string site;
  Vec2 at;
};

struct Road {
  static void Describe(Type<Road>& type);

  std::string kind;
  std::vector<Waypoint> through;
};

/// An area of a site that is paved as a kind of road, dug or filled to a height, or left without ground.
struct Plot : Area {
  static void Describe(Type<Plot>& type);

  std::string paving;
  std::optional<float> height;
  bool hole = false;
};

struct PlantedTree {
  static void Describe(Type<PlantedTree>& type);

  std::string kind;
  Vec2 at;
  float size = 1;
};

/// An object as a scene writes it, with keys of its own for its place.
struct SiteObject {
  Json node;
  Vec2 at;
  float turn = 0;
  Vec2 tilt;
  float lift = 0;
  std::optional<Vec2> to;
  float every = 0;
};

struct Site {
  static void Describe(Type<Site>& type);

  Vec2 ToMap(Vec2 local) const { return at + Turned(local, turn); }
  Area ToMap(const Area& local) const { return {ToMap(local.at), local.size, local.turn + turn}; }

  std::string name;
  std::string title;
  bool settlement = false;
  Vec2 at;
  float turn = 0;
  float radius = 20;
  std::optional<float> height;
  bool level = true;
  std::vector<Road> streets;
  std::vector<Plot> plots;
  std::vector<PlantedTree> trees;
  std::vector<SiteObject> objects;
  std::vector<Vec2> wakes;  ///< where its players wake, when not all round it
};

struct GroundColors {
  static void Describe(Type<GroundColors>& type);

  Color snow, drift, trodden, grass, heath, needles, rock, darkRock, sand, seaBed, soil, stubble;
};

struct MapPlan {
  static void Describe(Type<MapPlan>& type);

  /// Raises `DataError` for wrong data.
  static MapPlan Load(JobFiles& files);

  Vec2 Resolve(const Waypoint& point) const;
  const RoadKind& KindOf(const std::string& name) const;

  /// The place of a name in the lists of `map/vegetation.json`.
  int TreeKind(const std::string& name) const;
  int DetailKind(const std::string& name) const;

  int seed = 0;
  Curve coast;  ///< how far east the shore is, going north
  std::vector<Blob> hills;
  std::vector<Blob> woods;
  std::vector<Area> fields;
  GroundColors colors;
  std::vector<std::string> boulders;
  std::vector<std::string> fieldObjects;
  int spawnPointsEach = 0;
  std::map<std::string, RoadKind> roadKinds;
  std::vector<Road> roads;
  std::string tileSuffix;
  std::vector<std::string> numberedComponents;
  std::vector<std::string> otherScenes;

  std::vector<Site> sites;
  std::vector<std::string> treeKinds;
  std::vector<std::string> detailKinds;
};

}  // namespace df::Mapping
