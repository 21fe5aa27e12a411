/*
 * Builds chunk meshes and marking surfaces by cutting terrain triangles into convex polygons and
 * emitting each one as a fan. `Mesher` collects everything in one mesh: its passes visit grid
 * triangles or border walls, clip where needed, and hand the pieces to `Add`. `Finish` moves the
 * mesh out, so it comes last and once. Varying values travel inside the corners, so a cut blends
 * position, cover and colours alike.
 */
#include "platform/terrain/terrain_mesh.h"

#include "platform/core/random.h"

namespace df {
namespace {

using Marking = TerrainData::Marking;

/// Markings float this far above the ground, and each layer above the one below.
constexpr float kMarkingLift = 0.012f;
constexpr float kLayerLift = 0.006f;

/// Each facet of the ground catches the light as if it leant this much more, so that even level snow has a grain.
constexpr float kFacetLean = 0.05f;
constexpr Color kFacetShade{0.93f, 0.945f, 0.97f};

/// Snow thins out toward its edge, and shows this much of the earth there.
constexpr float kThinSnow = 0.16f;
constexpr float kShowThrough = 0.3f;

/// A corner of a piece of ground, with all that varies over it.
struct Corner {
  Corner Toward(const Corner& other, float t) const {
    return {Lerp(position, other.position, t), Lerp(snow, other.snow, t), Lerp(earth, other.earth, t),
            Lerp(cover, other.cover, t)};
  }

  Vec3 position;
  Color snow;
  Color earth;
  float cover = 0;
};

using Polygon = std::vector<Corner>;

/// The part of a convex polygon where `side` is positive.
template <class Side>
Polygon Clip(const Polygon& polygon, Side side) {
  // Walks the edges once, keeping corners on the positive side and adding a point wherever an edge
  // changes side. With 3 at one end and -1 at the other, the point lies 3 / 4 of the way along.
  // The signs differ there, so the divisor is never zero.
  Polygon kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Corner &from = polygon[i], &to = polygon[(i + 1) % polygon.size()];
    const float a = side(from), b = side(to);
    if (a > 0) kept.push_back(from);
    if ((a > 0) != (b > 0)) kept.push_back(from.Toward(to, a / (a - b)));
  }
  return kept;
}

float Turn(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

class Mesher {
 public:
  Mesher(const TerrainData& data, IVec2 first, int cells, int step)
      : data(data), first(first), last(first + cells), step(step) {}

  void AddGround() {
    ForEachTriangle(first, last, [this](const Polygon& triangle, Vec3 normal) {
      // The seed comes from the triangle's place alone, so a rebuilt triangle gets the same grain
      // again.
      const glm::ivec3 place = triangle[0].position + triangle[1].position + triangle[2].position;
      RandomSource grain(place.x * 65537 + place.z);
      normal = Normalized(normal + grain.InUnitSphere() * kFacetLean);
      Polygon snow = Clip(triangle, [](const Corner& corner) { return corner.cover; });
      const Color shade = Lerp(kWhite, kFacetShade, grain.Float(0, 1));
      for (Corner& corner : snow) {
        corner.snow = Lerp(corner.snow * shade, corner.earth, kShowThrough * InverseLerp(kThinSnow, 0, corner.cover));
      }
      Add(snow, normal, &Corner::snow);
      // The tiny offset gives ground with a cover of exactly 0 to this half, as `Clip` drops
      // whatever is not above zero.
      Add(Clip(triangle, [](const Corner& corner) { return -corner.cover + 1e-6f; }), normal, &Corner::earth);
    });
  }

  void AddSkirt() {
    const Vec3 drop = kDown * (1.5f + static_cast<float>(step));
    IVec2 at = first;
    for (const IVec2& along : {IVec2(step, 0), IVec2(0, step), IVec2(-step, 0), IVec2(0, -step)}) {
      for (int i = first.x; i < last.x; i += step, at += along) {
        // On the two far sides the cell would lie outside the square, so it is pulled back: with
        // corners 0 to 4, cell 4 becomes 3.
        const IVec2 cell = glm::min(at, at + along), inside = glm::min(cell, last - 1);
        if (data.field.HasHole(inside.x, inside.y)) continue;
        Polygon wall{CornerAt(at), CornerAt(at + along), CornerAt(at + along), CornerAt(at)};
        wall[2].position += drop;
        wall[3].position += drop;
        Add(wall, kUp, wall[0].cover > 0 ? &Corner::snow : &Corner::earth);
      }
    }
  }

  void Drape(const Marking& marking) {
    Vec2 low = marking.corners[0], high = low;
    for (const Vec2& corner : marking.corners) {
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
    const float stride = data.field.cellSize * static_cast<float>(step);
    const auto& corners = marking.corners;
    // Twice the signed area, from the diagonals. Multiplying each edge test by it makes the inside
    // positive whichever way round the corners run.
    const float winding = Turn(corners[2] - corners[0], corners[3] - corners[1]);
    // The grid lines around the marking, counted in cells: with a stride of 8 and a step of 4, a
    // span from 21 to 30 gives 2 * 4 = 8 to 4 * 4 = 16. A marking beyond the square leaves an
    // empty range.
    const IVec2 from = glm::max(first, IVec2(glm::floor(low / stride)) * step),
                to = glm::min(last, IVec2(glm::ceil(high / stride)) * step);
    ForEachTriangle(from, to, [&](Polygon piece, Vec3 normal) {
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 start = corners[i], edge = corners[(i + 1) % corners.size()] - start;
        // A repeated corner makes an edge without direction, whose test is zero everywhere and
        // would clip the whole piece away.
        if (edge == Vec2()) continue;
        piece = Clip(
            piece, [&](const Corner& at) { return winding * Turn(edge, Vec2(at.position.x, at.position.z) - start); });
      }
      for (Corner& corner : piece) {
        // The lift grows with the square of the step: layer 1 floats 0.018 up at step 1 and 0.288
        // at step 4.
        corner.position.y += (kMarkingLift + kLayerLift * marking.layer) * static_cast<float>(step * step);
        corner.earth = marking.color.ToColor();
      }
      Add(piece, normal, &Corner::earth);
    });
  }

  Mesh Finish() {
    mesh.RecomputeBounds();
    mesh.vertices.shrink_to_fit();
    return std::move(mesh);
  }

 private:
  Corner CornerAt(IVec2 at) const {
    // Rows hold one more corner than the field has cells: with 64 cells, corner (3, 2) is at 2 *
    // 65 + 3 = 133.
    const TerrainData::Paint& paint = data.paint[at.y * (data.field.cells + 1) + at.x];
    return {data.field.Corner(at.x, at.y), paint.snow.ToColor(), paint.earth.ToColor(), paint.cover};
  }

  template <class Visit>
  void ForEachTriangle(IVec2 from, IVec2 to, Visit visit) const {
    for (int z = from.y; z < to.y; z += step) {
      for (int x = from.x; x < to.x; x += step) {
        if (step == 1 && data.field.HasHole(x, z)) continue;
        const auto& offsets = HeightField::CellTriangles(x / step, z / step);
        const auto corner = [&](int i) { return CornerAt(IVec2(x, z) + offsets[i] * step); };
        for (const int i : {0, 3}) {
          const Polygon triangle{corner(i), corner(i + 1), corner(i + 2)};
          visit(triangle, Normalized(Cross(triangle[1].position - triangle[0].position,
                                           triangle[2].position - triangle[0].position)));
        }
      }
    }
  }

  void Add(const Polygon& polygon, Vec3 normal, Color Corner::*color) {
    if (polygon.size() < 3) return;
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const Corner& corner : polygon)
      mesh.vertices.push_back({corner.position, normal, ColorBytes::From(corner.*color)});
    // A fan from the first corner: four corners give 0 1 2 and 0 2 3. It covers the polygon only
    // while that is convex, which clipping preserves.
    for (std::uint32_t i = 2; i < polygon.size(); ++i)
      mesh.indices.insert(mesh.indices.end(), {base, base + i - 1, base + i});
  }

  const TerrainData& data;
  IVec2 first;
  IVec2 last;
  int step;
  Mesh mesh;
};

}  // namespace

Mesh TerrainMesh::Chunk(const TerrainData& data, IVec2 first, int cells, int step) {
  Mesher mesher(data, first, cells, step);
  mesher.AddGround();
  mesher.AddSkirt();
  for (const Marking& marking : data.markings) {
    if (step == 1 || !marking.fine) mesher.Drape(marking);
  }
  return mesher.Finish();
}

Mesh TerrainMesh::Surface(const TerrainData& data, Marking::Surface surface) {
  Mesher mesher(data, {}, data.field.cells, 1);
  for (const Marking& marking : data.markings) {
    if (marking.surface == surface) mesher.Drape(marking);
  }
  return mesher.Finish();
}

}  // namespace df
