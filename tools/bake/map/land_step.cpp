/*
 * Registers a map-stage bake step whose single job, BakeLand, turns the map plan into files. It
 * loads the plan, builds the landscape and gathers one survey of the whole map. Then it cuts these
 * up by tile, in parallel, into ground, survey bytes and two scenes. The list of tiles, the spawn
 * points and the places follow once the tiles are done. The tile tasks share the landscape and the
 * whole survey, and just read them.
 */
#include "bake/map/landscape.h"
#include "bake/map/map_files.h"
#include "bake/step.h"
#include "platform/core/packed_tables.h"

namespace df::Mapping {
namespace {

// Keeps three decimals: 12.34567 becomes 12345.67, then 12346, then 12.346. Most differences far
// below a thousandth thus leave the written text unchanged.
Vec3 Rounded(Vec3 value) { return glm::round(value * 1000.f) / 1000.f; }
// The full scene and the impostor scene both use this name for their terrain node; the scene paths
// are built from it too.
std::string TileName(const MapPlan& plan, IVec2 tile) {
  return fmt::format("Terrain_{}_{}{}", tile.x, tile.y, plan.tileSuffix);
}

void WriteScene(JobFiles& files, const std::string& name, const Json::Array& objects) {
  std::string text = "{\"objects\": [";
  // The comma goes before an object, so the first must be recognised by its address. That works
  // because the loop takes references into the array, not copies. An empty list still gives valid
  // JSON.
  for (const Json& object : objects) text += (&object == &objects.front() ? "\n" : ",\n") + object.Dump();
  files.Write("scenes/" + name + ".json", text + "\n]}\n");
}

Json TerrainNode(const MapPlan& plan, IVec2 tile, const char* templateName) {
  Json node;
  node["template"] = templateName;
  node["name"] = TileName(plan, tile);
  node["position"] = ToJson(CornerOfTile(tile));
  node["components"]["Terrain"]["file"] = TerrainFile(tile);
  return node;
}

// The terrain node must stay first, because the numbered components are written into objects[0].
// Their id counts tiles row by row: tile {3, 2} gets 2 * kTiles + 3.
Json::Array ObjectsOf(const Landscape& land, IVec2 tile) {
  Json::Array objects{TerrainNode(land.plan, tile, "map/terrain")};
  for (const std::string& component : land.plan.numberedComponents)
    objects[0]["components"][component]["id"] = tile.y * kTiles + tile.x;
  for (const Placement& placement : land.placements) {
    // The position alone decides the tile, so an object that reaches over an edge is still written
    // to one scene.
    if (TileOf(Flat(placement.position)) != tile) continue;
    Json& node = objects.emplace_back(placement.node);
    node["position"] = ToJson(Rounded(placement.position));
    node["rotation"] = ToJson(Rounded(placement.angles));
    // Position and rotation replace what the node brought along, but a placement scale of 1 leaves
    // a scale in the node itself untouched.
    if (placement.scale != Vec3(1)) node["scale"] = ToJson(Rounded(placement.scale));
  }
  return objects;
}

/// Writes a tile's two scenes and returns its entry in the list of tiles.
Json WriteScenes(JobFiles& files, const Landscape& land, IVec2 tile) {
  const std::string scene = "tiles/" + TileName(land.plan, tile), impostor = scene + " Impostor";
  WriteScene(files, scene, ObjectsOf(land, tile));
  WriteScene(files, impostor, {TerrainNode(land.plan, tile, "map/impostor")});

  Json entry;
  entry["scene"] = scene;
  entry["impostor"] = impostor;
  // The box starts at the tile's corner, so its centre lies half a size further along each axis.
  entry["bounds"]["center"] = ToJson(CornerOfTile(tile) + Vec3(kTileSize, kTileHeight, kTileSize) / 2.f);
  entry["bounds"]["size"] = ToJson(Vec3(kTileSize, kTileHeight, kTileSize));
  return entry;
}

// Selects what lies in the tile's box widened by the ground's margin, so that shapes and ground
// reach equally far past the edge. In height the box is widened by kTileHeight both ways.
NavSources Within(const NavSources& all, IVec2 tile) {
  const Vec3 margin(Survey::kMargin * kCellSize, kTileHeight, Survey::kMargin * kCellSize);
  return all.Within({CornerOfTile(tile) - margin, CornerOfTile(tile) + kTileSize + margin});
}

// Cuts one tile with its margin out of the whole map and returns it as bytes. With a margin of 2,
// tile {1, 1} starts at corner {kTileCells - 2, kTileCells - 2} and spans kTileCells + 4 cells.
std::string SurveyOf(const Landscape& land, const Survey& whole, IVec2 tile) {
  Survey survey{
      {kTileCells + 2 * Survey::kMargin, kCellSize}, Within(whole.built, tile), Within(whole.scattered, tile)};
  const IVec2 first = tile * kTileCells - Survey::kMargin;
  // Corners outnumber cells by one, hence the inclusive bounds. Heights are stored row by row with
  // x running fastest.
  for (int z = 0; z <= survey.ground.cells; ++z) {
    for (int x = 0; x <= survey.ground.cells; ++x) survey.ground.heights.push_back(land.heights[first + IVec2(x, z)]);
  }
  for (const IVec2& hole : land.holes) {
    // Clamping leaves an offset as it is just when both parts lie in 0 to cells. An offset of {-1,
    // 5} becomes {0, 5}, differs, and is dropped.
    if (hole - first == glm::clamp(hole - first, 0, survey.ground.cells)) survey.ground.holes.push_back(hole - first);
  }
  TableWriter writer;
  Survey::TransferAll(survey, writer);
  // A member is not moved out of a local by a plain return, so the move avoids copying the bytes.
  return std::move(writer.bytes);
}

// Sorts shapes into built and scattered by ofSite. The shapes pointer is followed unchecked, so
// each placement must have been given its shapes before this runs.
Survey SurveyAll(const Landscape& land, Surveyor& surveyor) {
  Survey whole;
  for (const Placement& each : land.placements) {
    AppendPlaced(*each.shapes, each.position, FromEuler(each.angles), each.scale,
                 each.ofSite ? whole.built : whole.scattered);
  }
  for (const std::string& scene : land.plan.otherScenes)
    AppendPlaced(surveyor.ShapesOfScene(scene), {}, {}, Vec3(1), whole.built);
  return whole;
}

Json SpawnPoints(const Landscape& land) {
  Json group;
  for (const SpawnPoint& spawn : land.spawnPoints) {
    Json point;
    // The number is the spawn point's index in the whole list, not within its site, so names
    // differ even when a site has several. The third entry, of a site called mill, becomes "mill
    // 2".
    point["name"] = fmt::format("{} {}", spawn.site, &spawn - land.spawnPoints.data());
    point["position"] = ToJson(Rounded(spawn.position));
    point["rotation"] = ToJson(Vec3(0, std::round(spawn.heading), 0));
    group["components"]["PlayerSpawns"]["spawns"].Push(point["name"]);
    group["children"].Push(point);
  }
  return group;
}

Json Places(const Landscape& land) {
  Json places;
  // Set up front so that all three keys are there as arrays even when the map has no roads or
  // buildings.
  places["buildings"] = places["roads"] = places["sites"] = Json::Array();
  for (const Site& site : land.plan.sites) {
    places["sites"].Push(Json::Members{{"name", site.name},
                                       {"title", site.title},
                                       {"settlement", site.settlement},
                                       {"position", ToJson(Raised(site.at, land.siteHeights.at(site.name)))},
                                       {"radius", site.radius}});
  }
  for (const Route& route : land.routes) {
    std::vector<Vec3> points;
    for (const Vec2& point : route.points) points.push_back(Rounded(land.Ground(point)));
    if (!route.street) places["roads"].Push(ToJson(points));
  }
  for (const Placement& placement : land.placements) {
    // A placement marked as a building must carry a footprint, since it is dereferenced without a
    // check.
    if (placement.building) places["buildings"].Push(ToJson(*placement.footprint));
  }
  return places;
}

void BakeLand(JobFiles& files) {
  const MapPlan plan = MapPlan::Load(files);
  Surveyor surveyor(files);
  const Landscape land(plan, surveyor);
  const std::vector<TerrainData::Marking> markings = DrawMarkings(land);
  const Survey whole = SurveyAll(land, surveyor);
  // Sized beforehand so that each parallel task fills its own slot: no lock is needed for the
  // list, and its order follows the index, whichever task ends first.
  Json::Array tiles(kTiles * kTiles);
  ParallelFor(kTiles * kTiles, [&](int index) {
    const IVec2 tile = TileAt(index);
    files.Write(TerrainFile(tile), CutTile(land, markings, tile).Encode());
    files.Write(SurveyFile(tile), SurveyOf(land, whole, tile));
    tiles[index] = WriteScenes(files, land, tile);
  });
  const Json storage = Json::Members{
      {"useOriginShift", true}, {"tileCount", Json::Array{kTiles, kTiles}}, {"tileSize", kTileSize}, {"tiles", tiles}};
  files.Write("baked_map/tiles.json", storage.Dump(true));
  files.Write("templates/map/spawn_points.json", SpawnPoints(land).Dump(true));
  files.Write(kPlacesFile, Places(land).Dump());
}

std::vector<BakeJob> ListLand(const BakeFolders& folders) {
  // Content without this file has no land to bake, and the step then lists no job.
  if (!folders.Exists("map/land.json")) return {};
  return {{"map/land", BakeLand}};
}

const BakeStepRegistration kStep({.name = "land",
                                  .stage = BakeStage::map,
                                  .forServer = true,
                                  .code = {"tools/bake/map", "src/platform/terrain/terrain_data.h",
                                           "src/platform/terrain/terrain_data.cpp",
                                           "src/platform/navigation/nav_surface.cpp"},
                                  .list = ListLand});

}  // namespace
}  // namespace df::Mapping
