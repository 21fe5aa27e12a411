/*
 * Makes one navigation tile at a time out of boxes, triangles and links, with Recast for the
 * surface and Detour for the bytes. Build and Carve take a TileMaker through its steps: solids go
 * into a heightfield, which is compacted into the open space above them, places are struck out of
 * that, and Finish makes polygons of the rest. Striking out works on the compacted field, so it
 * must follow Compact. Carve sends the surface of a finished tile through again. A step that fails
 * throws, while a tile with nothing walkable comes back empty.
 */
#include "platform/navigation/nav_builder.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <cstring>

namespace df {
namespace {

constexpr float kAgentHeight = 1.7f;
constexpr float kAgentRadius = 0.25f;
constexpr float kAgentClimb = 0.4f;
constexpr float kSteepest = 48;
constexpr float kCellHeight = 0.05f;
constexpr float kSmallestIsland = 3;  // square metres
constexpr float kLinkReach = 0.6f;
// So many cells beyond each side are built along with a tile, so that its edge is shaped by the
// ground past it; making the contours cuts them off again.
constexpr int kBorderCells = 4;
constexpr int kMostPolygons = 1024;

/// Open ground is cut into squares of this size, so that the edges of neighbouring tiles follow the same hills.
constexpr float kPatchSize = 16;

/// How far apart in height the edges of two tiles may be and still join.
constexpr float kSeamHeight = 0.9f;

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// Bit 0 of the index picks the side in x, bit 1 in y and bit 2 in z: corner 6 is low in x, high in
// y and z. A shape that is no box gives the corners of its bounds.
std::array<Vec3, 8> CornersOf(const Primitive& solid) {
  const Bounds bounds = solid.GetBounds();
  const Primitive box =
      solid.kind == Primitive::Kind::box ? solid : Primitive::Box(bounds.Center(), {}, bounds.Size() / 2.f);
  std::array<Vec3, 8> corners;
  for (int i = 0; i < 8; ++i)
    corners[i] = box.a + box.rotation * (box.b * (Vec3(i & 1, i >> 1 & 1, i >> 2) * 2.f - 1.f));
  return corners;
}

/// The making of one tile, step by step.
class TileMaker {
 public:
  // The height range comes from the solids, so there must be at least one; Build and Carve see to
  // that. The climb grows with the cell, as a slope rises further across a wide one: 8 height
  // steps at 0.16 m, 12 at 0.5 m, 24 at 1 m.
  TileMaker(const NavSources& sources, IVec2 place, float cellSize)
      : sources(sources), place(place), cell(cellSize), climb(InCells(std::max(kAgentClimb, cell * 1.2f))) {
    Bounds extent;
    for (const Primitive& solid : sources.solids) extent.Add(solid.GetBounds());
    bounds = NavData::BoundsOf(place);
    bounds.min =
        Vec3(bounds.min.x, std::floor(extent.min.y), bounds.min.z) - Vec3(kBorderCells * cell, 1, kBorderCells * cell);
    bounds.max = Vec3(bounds.max.x, extent.max.y, bounds.max.z) + Vec3(kBorderCells * cell, 3, kBorderCells * cell);
  }

  void Rasterize(float steepest) {
    const int side = RoundToInt(NavData::kTileSize / cell) + 2 * kBorderCells;
    Require(rcCreateHeightfield(&context, *field, side, side, &bounds.min.x, &bounds.max.x, cell, kCellHeight));
    const auto add = [&](Vec3 a, Vec3 b, Vec3 c) {
      // The normal's upward part is compared with the cosine of the slope: about 0.67 for 48
      // degrees. The winding matters, as a triangle that faces down fails. At 180 degrees the
      // bound is -1, which only one facing straight down fails.
      const bool walkable = Normalized(Cross(b - a, c - a) * 1e3f).y > std::cos(steepest * kDegToRad);
      Require(rcRasterizeTriangle(&context, &a.x, &b.x, &c.x, walkable ? RC_WALKABLE_AREA : RC_NULL_AREA, *field,
                                  InCells(kAgentClimb)));
    };
    // Wound so that each normal points outwards; the first face is the top, the second the bottom.
    constexpr int kFaces[6][4]{{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const Primitive& solid : sources.solids) {
      if (solid.kind == Primitive::Kind::triangle) {
        add(solid.a, solid.b, solid.c);
        continue;
      }
      const std::array<Vec3, 8> corners = CornersOf(solid);
      for (const auto& face : kFaces) {
        add(corners[face[0]], corners[face[1]], corners[face[2]]);
        add(corners[face[0]], corners[face[2]], corners[face[3]]);
      }
    }
  }

  void DropUnreachable() {
    rcFilterLowHangingWalkableObstacles(&context, InCells(kAgentClimb), *field);
    // The filter also compares the floors on opposite sides of a cell, two cells apart. On a slope
    // of 48 degrees with 1 m cells these differ by 2.2 m, which passes under the doubled climb of
    // 2.4 m but not under 1.2 m. With fine cells it is 0.36 m, under the plain 0.4 m.
    rcFilterLedgeSpans(&context, InCells(kAgentHeight), climb * (cell > NavBuilder::kFineCell ? 2 : 1), *field);
    rcFilterWalkableLowHeightSpans(&context, InCells(kAgentHeight), *field);
  }

  void Compact() { Require(rcBuildCompactHeightfield(&context, InCells(kAgentHeight), climb, *field, *open)); }

  /// Takes away the places where a body of that radius would be in the shape.
  void Forbid(const Primitive& shape, float radius) {
    const Bounds area = shape.GetBounds();
    ForEachSpan({area.min - radius, area.max + radius}, [&](Vec3 feet, unsigned char& kind) {
      // The body begins at climbing height, so what ends less than 0.4 m above the floor does not
      // block it. With radius 0 it is a bare line from 0.4 m to 1.7 m.
      const Primitive body =
          Primitive::Capsule(feet + kUp * (kAgentClimb + radius), feet + kUp * (kAgentHeight - radius), radius);
      if (kind != RC_NULL_AREA && shape.FromCapsule(body).gap < 0) kind = RC_NULL_AREA;
    });
  }

  // Rounded down to whole cells: one at 0.16 m, none at 0.5 m or 1 m, where nothing is taken away.
  void KeepOffWalls() { Require(rcErodeWalkableArea(&context, static_cast<int>(kAgentRadius / cell), *open)); }

  std::optional<NavData::Tile> Finish() {
    // Paints the patches like a chessboard with areas 1 and 2, since a region never spans two
    // areas. The squares are laid out from the world's origin, so neighbouring tiles agree: x 5, z
    // 5 gets 1 and x 20, z 5 gets 2. Forbidden places stay out.
    ForEachSpan(bounds, [](Vec3 feet, unsigned char& kind) {
      if (kind != RC_NULL_AREA) kind = 1 + ((FloorToInt(feet.x / kPatchSize) + FloorToInt(feet.z / kPatchSize)) & 1);
    });
    const Owned<rcContourSet> contours(rcAllocContourSet(), rcFreeContourSet);
    const Owned<rcPolyMesh> polygons(rcAllocPolyMesh(), rcFreePolyMesh);
    const Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail(), rcFreePolyMeshDetail);
    Require(rcBuildDistanceField(&context, *open));
    // Both sizes are counted in cells: 3 square metres are 117 fine cells but 3 coarse ones.
    // Recast spares small regions that touch the border, as they may go on in the next tile.
    Require(rcBuildRegions(&context, *open, kBorderCells, static_cast<int>(kSmallestIsland / (cell * cell)),
                           static_cast<int>(kPatchSize * kPatchSize / (cell * cell))));
    Require(rcBuildContours(&context, *open, 1.1f, 0, *contours));
    if (contours->nconts == 0) return {};
    Require(rcBuildPolyMesh(&context, *contours, DT_VERTS_PER_POLYGON, *polygons));
    if (polygons->npolys == 0) return {};
    // Detour stores each link as a polygon of its own, so links count towards the limit.
    if (polygons->npolys + std::ssize(sources.links) > kMostPolygons) Fail("has too much in it");
    Require(
        rcBuildPolyMeshDetail(&context, *polygons, *open, std::max(1.f, 4 * cell), std::max(0.15f, cell / 4), *detail));
    // A Detour query filter passes over polygons without any flag, and Recast leaves them at 0.
    std::fill_n(polygons->flags, polygons->npolys, 1);
    return Pack(*polygons, *detail);
  }

 private:
  static int InCells(float height) { return RoundToInt(height / kCellHeight); }

  [[noreturn]] void Fail(std::string_view what) const {
    const Vec3 middle = bounds.Center();
    throw std::runtime_error(fmt::format("The navigation tile around x {:.0f}, z {:.0f} {}", middle.x, middle.z, what));
  }

  void Require(bool done) const {
    if (!done) Fail("could not be built");
  }

  // Gives `visit` the floor point at each cell's centre and its area, to change in place. Only x
  // and z of `area` choose the cells: every floor of a column is visited, and an area off the grid
  // is clamped to its edge cells, so a visitor must test the exact place itself.
  template <class Visit>
  void ForEachSpan(const Bounds& area, Visit visit) {
    const Vec3 last(static_cast<float>(open->width - 1));
    const glm::ivec3 from = glm::clamp((area.min - bounds.min) / cell, Vec3(0), last);
    const glm::ivec3 to = glm::clamp((area.max - bounds.min) / cell, Vec3(0), last);
    for (int z = from.z; z <= to.z; ++z) {
      for (int x = from.x; x <= to.x; ++x) {
        const rcCompactCell& column = open->cells[z * open->width + x];
        for (unsigned i = column.index; i < column.index + unsigned{column.count}; ++i) {
          visit(bounds.min + Vec3(x + 0.5, open->spans[i].y, z + 0.5) * Vec3(cell, kCellHeight, cell), open->areas[i]);
        }
      }
    }
  }

  NavData::Tile Pack(const rcPolyMesh& polygons, const rcPolyMeshDetail& detail) const {
    std::vector<Vec3> linkEnds;
    std::vector<unsigned char> linkDirections;
    for (const NavSources::Link& link : sources.links) {
      linkEnds.insert(linkEnds.end(), {link.start, link.end});
      linkDirections.push_back(link.bothWays ? DT_OFFMESH_CON_BIDIR : 0);
    }
    const std::vector<float> linkRadii(sources.links.size(), kLinkReach);
    const std::vector<unsigned short> linkFlags(sources.links.size(), 1);
    const std::vector<unsigned char> linkAreas(sources.links.size(), 1);
    // The parameters only point into the vectors above, which must live until the data is made.
    // `walkableClimb` takes the seam height because Detour joins the edges of tiles by it; the
    // body's own climb was already applied in Compact.
    dtNavMeshCreateParams params{.verts = polygons.verts,
                                 .vertCount = polygons.nverts,
                                 .polys = polygons.polys,
                                 .polyFlags = polygons.flags,
                                 .polyAreas = polygons.areas,
                                 .polyCount = polygons.npolys,
                                 .nvp = polygons.nvp,
                                 .detailMeshes = detail.meshes,
                                 .detailVerts = detail.verts,
                                 .detailVertsCount = detail.nverts,
                                 .detailTris = detail.tris,
                                 .detailTriCount = detail.ntris,
                                 .offMeshConVerts = reinterpret_cast<const float*>(linkEnds.data()),
                                 .offMeshConRad = linkRadii.data(),
                                 .offMeshConFlags = linkFlags.data(),
                                 .offMeshConAreas = linkAreas.data(),
                                 .offMeshConDir = linkDirections.data(),
                                 .offMeshConCount = static_cast<int>(sources.links.size()),
                                 .tileX = place.x,
                                 .tileY = place.y,
                                 .bmin = {polygons.bmin[0], polygons.bmin[1], polygons.bmin[2]},
                                 .bmax = {polygons.bmax[0], polygons.bmax[1], polygons.bmax[2]},
                                 .walkableHeight = kAgentHeight,
                                 .walkableRadius = kAgentRadius,
                                 .walkableClimb = kSeamHeight,
                                 .cs = cell,
                                 .ch = kCellHeight,
                                 .buildBvTree = true};
    unsigned char* bytes = nullptr;
    int size = 0;
    Require(dtCreateNavMeshData(&params, &bytes, &size));
    // Detour allocated the bytes, so they go back through `dtFree`, after the string has copied
    // them.
    const Owned<void> owner(bytes, dtFree);
    return {place, std::string(reinterpret_cast<const char*>(bytes), size)};
  }

  const NavSources& sources;
  IVec2 place;
  float cell;
  int climb;
  Bounds bounds;
  rcContext context{false};
  Owned<rcHeightfield> field{rcAllocHeightfield(), rcFreeHeightField};
  Owned<rcCompactHeightfield> open{rcAllocCompactHeightfield(), rcFreeCompactHeightfield};
};

/// A baked tile's own surface and links.
NavSources Unpack(const NavData::Tile& baked) {
  // Detour writes into the buffer it is given, hence a copy. The flags of 0 leave it owned by the
  // string, which must outlive the mesh.
  std::string bytes = baked.bytes;
  dtNavMesh mesh;
  NavSources sources;
  if (dtStatusFailed(mesh.init(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), 0)))
    return sources;
  const dtMeshTile& tile = *std::as_const(mesh).getTile(0);
  const auto point = [](const float* v) { return Vec3(v[0], v[1], v[2]); };
  for (int i = 0; i < tile.header->detailMeshCount; ++i) {
    const dtPoly& polygon = tile.polys[i];
    const dtPolyDetail& detail = tile.detailMeshes[i];
    // Indices below `vertCount` are the polygon's own corners, later ones detail points: with 5
    // corners, index 6 is the second detail point. The drop of one height step makes up for
    // rasterizing, which rounds tops up.
    const auto corner = [&](int index) {
      return kDown * kCellHeight + point(index < polygon.vertCount
                                             ? &tile.verts[polygon.verts[index] * 3]
                                             : &tile.detailVerts[(detail.vertBase + index - polygon.vertCount) * 3]);
    };
    for (int j = 0; j < detail.triCount; ++j) {
      const unsigned char* triangle = &tile.detailTris[(detail.triBase + j) * 4];
      sources.solids.push_back(Primitive::Triangle(corner(triangle[0]), corner(triangle[1]), corner(triangle[2])));
    }
  }
  for (const dtOffMeshConnection& link : std::span(tile.offMeshCons, tile.header->offMeshConCount)) {
    sources.links.push_back({point(link.pos), point(link.pos + 3), (link.flags & DT_OFFMESH_CON_BIDIR) != 0});
  }
  return sources;
}

}  // namespace

// The margin is the border of the widest cells, 4 m, so the part serves any of the cell sizes.
NavSources NavSources::Around(IVec2 place) const {
  const Bounds area = NavData::BoundsOf(place);
  return Within({area.min - kBorderCells * NavBuilder::kCoarseCell, area.max + kBorderCells * NavBuilder::kCoarseCell});
}

NavSources NavSources::Within(const Bounds& area) const {
  const auto within = [&area](const Primitive& shape) { return shape.GetBounds().Overlaps(area); };
  NavSources part;
  std::ranges::copy_if(solids, std::back_inserter(part.solids), within);
  std::ranges::copy_if(forbidden, std::back_inserter(part.forbidden), within);
  // One end is enough, so a link across an edge goes to both tiles; Detour stores it only in the
  // one where it starts.
  std::ranges::copy_if(links, std::back_inserter(part.links),
                       [&area](const Link& link) { return area.Contains(link.start) || area.Contains(link.end); });
  return part;
}

std::optional<NavData::Tile> NavBuilder::Build(const NavSources& sources, IVec2 place, float cellSize) {
  if (sources.solids.empty()) return {};
  TileMaker maker(sources, place, cellSize);
  maker.Rasterize(kSteepest);
  maker.DropUnreachable();
  maker.Compact();
  // Only the faces of a box are rasterized, so a tall one leaves standing room inside, which must
  // be struck out. `b` holds half sizes, hence half the height. No radius is needed, as
  // KeepOffWalls comes after.
  for (const Primitive& solid : sources.solids) {
    if (solid.kind == Primitive::Kind::box && solid.b.y > kAgentHeight / 2) maker.Forbid(solid, 0);
  }
  for (const Primitive& shape : sources.forbidden) maker.Forbid(shape, 0);
  maker.KeepOffWalls();
  return maker.Finish();
}

// The tile's own surface stands in for the scene, so no collider needs to be loaded.
std::optional<NavData::Tile> NavBuilder::Carve(const NavData::Tile& tile, const std::vector<Primitive>& obstacles) {
  constexpr float kAnySlope = 180;
  const NavSources sources = Unpack(tile);
  if (sources.solids.empty()) return {};
  TileMaker maker(sources, tile.place, kFineCell);
  // The slopes were judged in the first bake. The ledge filter is left out because the surface
  // ends at the tile's edge, where it would take the rim away; eroding again would shrink it too.
  maker.Rasterize(kAnySlope);
  maker.Compact();
  // Nothing is eroded afterwards, so the body's radius is allowed for here.
  for (const Primitive& obstacle : obstacles) maker.Forbid(obstacle, kAgentRadius);
  return maker.Finish();
}

}  // namespace df
