/*
 * Builds a wall from two end points as cuboids around its openings, with an optional gable and
 * boards on the outer side. The constructor works out the wall's own space and places the openings
 * in it, sorted by height. MakeWall then makes all faces in that space, where inner and outer
 * sides are told apart by z, and moves them into the part's space last.
 */
#include "bake/models/wall.h"

namespace df::Modelling {
namespace {

const Vec2 kDoorSize{1.1f, 2.2f};
const Vec2 kWindowSize{1.1f, 1.2f};
constexpr float kWindowSill = 0.95f;
constexpr float kBoardShades[] = {1, 0.84f, 0.95f, 0.8f, 1.04f, 0.87f};

/// The solid stretches of a wall, each as (left, bottom, right, top).
std::vector<Vec4> SolidPanels(const Wall& wall) {
  // Cuts at the wall's ends and at the openings' edges make columns, each wholly inside or outside
  // an opening. A wall 4 long and 2.7 high with a door of 1.1 x 2.2 in the middle gets cuts at -2,
  // -0.55, 0.55 and 2: two full panels, and one from 2.2 to 2.7 above the door.
  std::set<float> cuts{-wall.length / 2, wall.length / 2};
  for (const Wall::Opening& opening : wall.openings) {
    for (const float side : {-0.5f, 0.5f}) {
      cuts.insert(std::clamp(opening.foot.x + opening.size.x * side, -wall.length / 2, wall.length / 2));
    }
  }
  std::vector<Vec4> panels;
  for (auto left = cuts.begin(), right = std::next(left); right != cuts.end(); left = right++) {
    float bottom = 0;
    for (const Wall::Opening& opening : wall.openings) {
      if (std::abs((*left + *right) / 2 - opening.foot.x) > opening.size.x / 2) continue;
      if (opening.foot.y > bottom) panels.emplace_back(*left, bottom, *right, opening.foot.y);
      // The sweep goes upward and relies on openings sorted by their lower edge; the maximum copes
      // with ones that overlap.
      bottom = std::max(bottom, opening.foot.y + opening.size.y);
    }
    if (bottom < wall.height) panels.emplace_back(*left, bottom, *right, wall.height);
  }
  return panels;
}

/// The part of a convex polygon between two heights.
std::vector<Vec3> Band(std::vector<Vec3> points, float low, float high) {
  for (const auto& [level, side] : {std::pair(low, 1.f), std::pair(high, -1.f)}) {
    std::vector<Vec3> kept;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Vec3 a = points[i], b = points[(i + 1) % points.size()];
      const float overA = (a.y - level) * side, overB = (b.y - level) * side;
      if (overA >= 0) kept.push_back(a);
      // Only a strict change of side adds a point, so a corner right on the level is not doubled.
      // Heights 0 and 3 cut at 1 give -1 / (-1 - 2) = 1/3 of the way.
      if (overA * overB < 0) kept.push_back(glm::mix(a, b, overA / (overA - overB)));
    }
    points = std::move(kept);
  }
  return points;
}

void AddBoards(Polygons& polygons, const Polygon& face, float width) {
  const auto [low, high] = std::ranges::minmax(face.points, {}, [](Vec3 point) { return point.y; });
  // Boards count from the foot of the wall, not of the face, so they line up across panels. A face
  // from 2.2 to 2.7 with boards of 0.2 gets numbers 11 to 13, the last cut off at 2.7. The
  // tolerance avoids slivers where an edge falls on a joint between boards.
  for (int board = FloorToInt(low.y / width + 0.001f); board < high.y / width - 0.001f; ++board) {
    const float shade = kBoardShades[board % std::size(kBoardShades)];
    polygons.push_back({Band(face.points, board * width, (board + 1) * width), nullptr, shade});
  }
}

}  // namespace

Wall::Wall(const Json& ends, const Fields& part)
    : height(part.Number("height", 2.7f)), thickness(part.Number("thickness", 0.2f)) {
  if (ends.AsArray().size() != 2) throw DataError("a wall has two ends, each [x, z]");
  const Vec2 from = part.scope.Pair(ends.AsArray()[0]), to = part.scope.Pair(ends.AsArray()[1]);
  length = Distance(from, to);
  if (length == 0) throw DataError("a wall has no length");
  const Vec2 middle = (from + to) / 2.f;
  Vec2 along = (to - from) / length;
  // Outward is taken as away from the part's origin, so the order of the ends does not matter
  // unless the wall's line passes through it.
  if (glm::dot(Vec2(-along.y, along.x), middle) < 0) along = -along;
  toPart = Compose({middle.x, 0, middle.y}, LookRotation({-along.y, 0, along.x}), Vec3(1));

  const int axis = std::abs(along.x) >= std::abs(along.y) ? 0 : 1;
  for (const Json& source : part.List("openings")) {
    const Fields opening{source, part.scope};
    opening.Allow("door window size sill use with");
    const bool door = opening.Find("door");
    // An opening is given by its x or z in the part, whichever the wall runs along more, so the
    // divisor is never near zero. If the wall was turned round to (-1, 0) with its middle at 0, a
    // door at 1 lands at -1.
    const float x = (part.scope.Number(source.At(door ? "door" : "window")) - middle[axis]) / along[axis];
    const Vec2 foot(x, opening.Number("sill", door ? 0 : kWindowSill));
    openings.push_back({foot, opening.Pair("size", door ? kDoorSize : kWindowSize), &source});
  }
  std::ranges::stable_sort(openings, {}, [](const Opening& opening) { return opening.foot.y; });
}

Polygons MakeWall(const ShapeRequest& request) {
  const Wall wall(request.value, request.part);
  const float half = wall.thickness / 2;
  Polygons solid;
  const auto add = [&](const Polygons& more) { solid.insert(solid.end(), more.begin(), more.end()); };
  for (const Vec4& panel : SolidPanels(wall)) add(Cuboid({panel.x, panel.y, -half}, {panel.z, panel.w, half}));
  if (const float rise = request.part.Number("gable", 0); rise > 0) {
    const auto ring = [&](float z) {
      return Ring{{{-wall.length / 2, wall.height, z}, {wall.length / 2, wall.height, z}, {0, wall.height + rise, z}}};
    };
    add(Bridge({ring(-half), ring(half)}));
  }

  const float boards = request.plain ? 0 : request.part.Number("boards", 0);
  Polygons polygons;
  for (Polygon& face : solid) {
    // Exact comparison works because the faces were built from this same value and are not
    // transformed yet.
    const auto liesAt = [&](float z) { return std::ranges::all_of(face.points, [&](Vec3 p) { return p.z == z; }); };
    if (liesAt(-half)) face.color = request.part.json.Find("inside");
    if (boards > 0 && liesAt(half)) {
      AddBoards(polygons, face, boards);
    } else {
      polygons.push_back(face);
    }
  }
  for (Polygon& polygon : polygons) polygon.seamless = true;
  Transform(polygons, wall.toPart);
  return polygons;
}

}  // namespace df::Modelling
