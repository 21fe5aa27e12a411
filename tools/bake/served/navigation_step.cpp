/*
 * Builds the navigation mesh in two steps. `BakePart` turns the survey of one map tile into a file
 * of smaller navigation tiles; `BakeArchive` joins those files and writes the mesh both bare and
 * packed, with a manifest. The second step reads what the first one wrote, so it has to run in a
 * later stage. `PartFile` names the files for both.
 */
#include "bake/map/map_files.h"
#include "bake/step.h"
#include "platform/core/packed_tables.h"
#include "platform/storage/archive.h"

namespace df::Mapping {
namespace {

constexpr int kNavTiles = static_cast<int>(kTileSize / NavData::kTileSize);

/// Nothing wades deeper than this.
constexpr float kShallows = kSeaLevel - 0.4f;

std::string PartFile(IVec2 tile) { return fmt::format("baked_map/navigation/{}_{}.bin", tile.x, tile.y); }

void AddGround(const HeightField& ground, Vec3 origin, IVec2 navTile, NavSources& sources) {
  constexpr int kNavCells = kTileCells / kNavTiles;
  // The survey's ground starts `kMargin` cells before the map tile, so these indices already
  // include the margin. With 10 cells and a margin of 2, navigation tile 1 takes indices 10 to 23,
  // which are cells 8 to 21 of the map tile.
  for (int z = navTile.y * kNavCells; z < (navTile.y + 1) * kNavCells + 2 * Survey::kMargin; ++z) {
    for (int x = navTile.x * kNavCells; x < (navTile.x + 1) * kNavCells + 2 * Survey::kMargin; ++x) {
      const auto& offsets = HeightField::CellTriangles(x, z);
      const auto corner = [&](int i) { return origin + ground.Corner(x + offsets[i].x, z + offsets[i].y); };
      // The offsets list two triangles of three corners, starting at 0 and 3.
      for (const int i : {0, 3}) {
        const Primitive triangle = Primitive::Triangle(corner(i), corner(i + 1), corner(i + 2));
        // One corner at or below `kShallows` is enough to leave the triangle out.
        if (!ground.HasHole(x, z) && triangle.GetBounds().min.y > kShallows) sources.solids.push_back(triangle);
      }
    }
  }
}

void BakePart(JobFiles& files, IVec2 tile) {
  Survey survey;
  const std::string file = SurveyFile(tile), bytes = files.Read(file);
  TableReader reader(bytes, file);
  Survey::TransferAll(survey, reader);
  const Vec3 origin = Raised(Flat(CornerOfTile(tile)) - Survey::kMargin * kCellSize, 0);

  NavData part;
  for (int i = 0; i < kNavTiles * kNavTiles; ++i) {
    // A point slightly inside the map tile is looked up, as its very corner lies on the border
    // between tiles.
    const IVec2 within(i % kNavTiles, i / kNavTiles), place = NavData::PlaceOf(CornerOfTile(tile) + 1.f) + within;
    NavSources sources = survey.built.Around(place);
    // This is decided before the scattered things and the ground join the solids, so that built
    // things alone call for the fine cell.
    const float cell = sources.solids.empty() ? NavBuilder::kCoarseCell : NavBuilder::kFineCell;
    std::ranges::copy(survey.scattered.Around(place).solids, std::back_inserter(sources.solids));
    AddGround(survey.ground, origin, within, sources);
    // A tile for which nothing is built is left out of the part.
    if (auto built = NavBuilder::Build(sources, place, cell)) part.tiles.push_back(std::move(*built));
  }
  files.Write(PartFile(tile), part.Encode());
}

void BakeArchive(JobFiles& files) {
  NavData whole;
  for (int index = 0; index < kTiles * kTiles; ++index) {
    const std::string file = PartFile(TileAt(index));
    const auto part = NavData::Decode(files.Read(file), file);
    std::ranges::copy(part->tiles, std::back_inserter(whole.tiles));
  }
  const std::string name = "navmesh-surface", mesh = whole.Encode(), archive = Archive{{{name, mesh}}}.Encode();
  files.Write(name, mesh);  // for a dedicated server, which downloads nothing
  files.Write("content/" + name, archive);
  files.Write("content/" + name + ".manifest", Archive::Manifest(name, archive));
}

std::vector<BakeJob> ListParts(const BakeFolders& folders) {
  std::vector<BakeJob> jobs;
  for (int index = 0; folders.Exists("map/land.json") && index < kTiles * kTiles; ++index) {
    // The job runs after this loop has moved on, so it takes `index` by value.
    jobs.push_back({PartFile(TileAt(index)), [index](JobFiles& files) { BakePart(files, TileAt(index)); }});
  }
  return jobs;
}

std::vector<BakeJob> ListArchive(const BakeFolders& folders) {
  if (!folders.Exists("map/land.json")) return {};
  return {{"content/navmesh-surface", BakeArchive}};
}

// Must stay above the two registrations that use it, as the objects of one file are initialised
// from top to bottom.
const std::vector<std::string> kCode{"tools/bake/served/navigation_step.cpp", "src/platform/navigation/nav_builder.cpp",
                                     "src/platform/navigation/nav_builder.h", "src/platform/navigation/nav_data.cpp"};

const BakeStepRegistration kParts(
    {.name = "navigation", .stage = BakeStage::navigation, .forServer = true, .code = kCode, .list = ListParts});
const BakeStepRegistration kArchive({.name = "navigation archive",
                                     .stage = BakeStage::pictures,
                                     .forServer = true,
                                     .code = kCode,
                                     .list = ListArchive});

}  // namespace
}  // namespace df::Mapping
